/*
 * Checks a graph of points and edges that characters walk on: building it from plain data, finding
 * vertices and paths, editing, saving, and reading it from JSON with errors that name their place.
 * The tests that need a mesh build the same small one afresh, so they may change it freely.
 * Vertices are referred to by their index in the list, which is why a removal has to renumber
 * those that follow and the edges that lead to them.
 */
#include "engine/assets/assets.h"
#include "kits/storyteller/rail_mesh.h"

#include <gmock/gmock.h>

namespace Pelagrin::Game::Components::Character {
namespace {

/// A square with a diagonal and a loose vertex: 0 (0,0) - 1 (3,0) - 2 (3,4), 0 - 2 directly, and 3 alone.
std::shared_ptr<RailMesh> Square() {
    RailMeshData data;
    data.m_edgeTypes = std::vector<RailMeshData::EdgeType>{{"sand", {255, 200, 100, 255}}, {"boards", {}}};
    // An edge is a pair of destination and edge type, so {2, 1} on vertex 0 is the diagonal in
    // boards. It is listed only with the vertex it starts from.
    data.m_vertices = std::vector<RailMeshData::Vertex>{{{0, 0, 0}, false, {{1, 0}, {2, 1}}},
                                                        {{3, 0, 0}, false, {{2, -1}}},
                                                        {{3, 4, 0}, false, {}},
                                                        {{9, 9, 0}, false, {}},
                                                        {{1, 0.1f, 0}, true, {}}};
    data.m_namedVertices = std::vector<RailMeshData::NamedVertex>{{"Pier", 0}, {"Steps", 2}, {"Pier", 3}};
    return RailMeshAsset::MeshFromData(&data);
}

TEST(RailMesh, FindsVerticesByNameAndNearestSkippingCorners) {
    const auto mesh = Square();
    EXPECT_EQ(mesh->FindVertex("Pier")->Index, 0) << "the first of two of one name";
    EXPECT_EQ(mesh->FindVertex("Steps")->Index, 2);
    EXPECT_EQ(mesh->FindVertex(""), nullptr) << "vertices loaded without a name hold none";
    // No name differs from an empty one: nullopt finds the first vertex without a name, here 1,
    // while the empty string above finds none.
    EXPECT_EQ(mesh->FindVertex(std::nullopt)->Index, 1);
    // Vertex 4 at (1, 0.1) is only 0.1 away, yet vertex 0 at distance 1 is returned.
    EXPECT_EQ(mesh->GetNearest({1, 0})->Index, 0) << "the intermediate vertex is nearer, but never returned";
    EXPECT_EQ(mesh->GetNearest({1.5f, 0})->Index, 0) << "of two at one distance, the earlier";
    EXPECT_EQ(RailMesh().GetNearest({0, 0}), nullptr);
}

TEST(RailMesh, SearchesShortestPathsAndGivesEmptyOnesForNowhere) {
    const auto mesh = Square();
    RailMeshPathfinder finder(mesh);
    const auto& v = mesh->Vertices();
    // The only edge between these two starts at vertex 0, so the search has to take it backwards,
    // from x 3 to x 0.
    const Path direct = finder.Search(v[1].get(), v[0].get());
    ASSERT_EQ(direct.Length(), 1u);
    EXPECT_TRUE(direct[0].inverse) << "walked from To back to From";
    EXPECT_EQ(direct[0].XDirection(), -1);
    EXPECT_EQ(direct.Destination(), v[0].get());

    const Path diagonal = finder.Search(v[0].get(), v[2].get());
    ASSERT_EQ(diagonal.Length(), 1u) << "5 along the diagonal beats 3 + 4";
    EXPECT_EQ(diagonal[0].edge->Type->Name, "boards");

    EXPECT_EQ(finder.Search(v[0].get(), v[3].get()).Length(), 0u) << "unreachable";
    // Both cases give an empty path, so its length alone doesn't tell arrived from unreachable.
    EXPECT_EQ(finder.Search(v[2].get(), v[2].get()).Length(), 0u) << "already there";
    EXPECT_EQ(finder.Search(v[2].get(), v[3].get()).Destination(), nullptr);
    try {
        // A null end is an error, unlike an unreachable one. The message gives the name of the
        // start and leaves the place of the null end blank.
        finder.Search(v[2].get(), nullptr);
        ADD_FAILURE();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Can't build path from Steps to .");
    }
}

TEST(RailMesh, SavesAndLoadsTheSameMeshAndRenumbersAfterARemoval) {
    auto mesh = Square();
    // Edge 0 was of this type, so it must not keep pointing to it.
    mesh->RemoveEdgeType(*mesh->EdgeTypes()[0]);
    EXPECT_EQ(mesh->Edges()[0]->Type->Name, "boards") << "edges take the first type that remains";
    // Both edges that touch vertex 1 go with it, which leaves the diagonal, and Steps moves from
    // index 2 to 1.
    mesh->RemoveVertex(*mesh->Vertices()[1]);
    EXPECT_EQ(mesh->Vertices()[1]->Name, "Steps");
    EXPECT_EQ(mesh->Vertices()[1]->Index, 1);
    // The saved diagonal has to lead to the new index 1; with the old 2 it would reach the loose
    // vertex after loading.
    const RailMeshData saved = RailMeshAsset::DataFromMesh(*mesh);
    const auto loaded = RailMeshAsset::MeshFromData(&saved);
    ASSERT_EQ(loaded->Vertices().size(), 4u);
    ASSERT_EQ(loaded->Edges().size(), 1u);
    EXPECT_EQ(loaded->Edges()[0]->To->Name, "Steps");
    EXPECT_TRUE(loaded->Vertices()[0]->IsConnectedTo(*loaded->Vertices()[1]));
    // Null data gives an empty mesh, not an error.
    EXPECT_EQ(RailMeshAsset::MeshFromData(nullptr)->Vertices().size(), 0u);
}

TEST(RailMesh, ContentWithAnEdgeToAMissingVertexNamesTheFileAndLine) {
    // The faulty destination stands on the third line of this text, so the line breaks are part of
    // the test. Only vertex 0 exists.
    const std::string text =
        "{\"$type\": \"RailMeshAsset\", \"m_data\": {\"m_edgeTypes\": [], \"m_namedVertices\": [],\n"
        "  \"m_vertices\": [{\"m_position\": [0, 0, 0],\n"
        "     \"m_outgoingEdges\": [{\"m_destination\": 4}]}]}}";
    try {
        AssetReader("story/test/rails.config.json").Read<Ref<Object>>(Json::Parse(text));
        ADD_FAILURE() << "read";
    } catch (const JsonError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("story/test/rails.config.json"));
        EXPECT_THAT(error.what(), testing::HasSubstr(":3"));
        EXPECT_THAT(error.what(), testing::HasSubstr("no vertex 4"));
    }
}

}
}
