/*
 * Keeps a graph of vertices and edges, finds shortest paths through it, and converts it to and
 * from a flat record form that is stored as JSON. The mesh owns its vertices, edges and edge
 * types, while the links between them are raw pointers, so removals must unhook an item before
 * destroying it. A vertex's Index equals its place in the mesh; the path search relies on that to
 * find its entries. The asset builds its mesh from the records, which refer to each other by
 * index, and the JSON reader checks those indices on loading.
 */
#include "kits/storyteller/rail_mesh.h"

#include "runtime/type_registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Pelagrin::Game::Components::Character {
namespace {

template <class T>
void Erase(std::vector<T*>& items, const T* item) {
    if (auto found = std::ranges::find(items, item); found != items.end())
        items.erase(found);
}

// Erasing the owner destroys the item, so the caller's pointer or reference dangles afterwards.
template <class T>
void EraseOwned(std::vector<std::unique_ptr<T>>& items, const T* item) {
    if (auto found = std::ranges::find(items, item, &std::unique_ptr<T>::get); found != items.end())
        items.erase(found);
}

// Answers degrees from 0 to 180, without a sign, and 0 when a vector has practically no length.
// Rounding can push the cosine just past 1, where acos would answer NaN, hence the clamp.
float UnsignedAngle(Vec2 from, Vec2 to) {
    const float lengths = glm::length(from) * glm::length(to);
    if (lengths < 1e-15f)
        return 0;
    return std::acos(std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)) * RadiansToDegrees;
}

}

// A name of nothing but white space counts as none. The cast is needed because isspace is
// undefined for negative char values.
bool Vertex::HasName() const {
    return Name && std::ranges::any_of(*Name, [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

std::string Vertex::EditorName() const {
    return HasName() ? *Name : "<Noname vertex>";
}

bool Vertex::IsConnectedTo(const Vertex& other) const {
    return std::ranges::any_of(Edges, [&](const Edge* edge) { return edge->From == &other || edge->To == &other; });
}

float Edge::Length() const {
    return glm::distance(From->Position, To->Position);
}

// The vector is not normalised: its length is the length of the edge.
Vec3 Edge::GetDirection(bool inverse) const {
    const Vec3 direction = To->Position - From->Position;
    return inverse ? -direction : direction;
}

Vec2 Edge::GetDirection2D(bool inverse) const {
    return Vec2(GetDirection(inverse));
}

// The angle runs counterclockwise from the x axis, brought into 0 to 360. For a direction of (0,
// -1) the unsigned angle is 90, the sign makes it -90, and subtracting floor(-0.25) * 360 gives
// 270. The clamp catches rounding at the ends of the range.
float Edge::GetAngle() const {
    const Vec2 direction = GetDirection2D(false);
    float angle = UnsignedAngle({1, 0}, direction);
    if (direction.y < 0)
        angle = -angle;
    angle -= std::floor(angle / 360) * 360;
    return std::clamp(angle, 0.0f, 360.0f);
}

// The sign of travel along x. A vertical edge counts as 1, or as -1 when travelled in reverse.
int Path::Segment::XDirection() const {
    const float dx = edge->To->Position.x - edge->From->Position.x;
    const int sense = dx < 0 ? -1 : 1;
    return inverse ? -sense : sense;
}

RailMesh::RailMesh(size_t vertices, size_t edges, size_t edgeTypes) {
    _vertices.reserve(vertices);
    _edges.reserve(edges);
    _edgeTypes.reserve(edgeTypes);
}

// The index is taken before the insertion, when the size is the place the vertex is about to get.
Vertex& RailMesh::AddVertex(std::unique_ptr<Vertex> vertex) {
    vertex->Index = static_cast<int>(_vertices.size());
    return *_vertices.emplace_back(std::move(vertex));
}

// Both ends must be set already, since each lists the edge. The listed pointers stay valid when
// _edges grows, because the edge itself does not move.
Edge& RailMesh::AddEdge(std::unique_ptr<Edge> edge) {
    edge->From->Edges.push_back(edge.get());
    edge->To->Edges.push_back(edge.get());
    return *_edges.emplace_back(std::move(edge));
}

EdgeType& RailMesh::AddEdgeType(std::unique_ptr<EdgeType> edgeType) {
    return *_edgeTypes.emplace_back(std::move(edgeType));
}

// The edge list is copied because RemoveEdge erases from the original during the loop. The later
// vertices move down and are numbered again: without vertex 1 of four, 2 and 3 become 1 and 2.
void RailMesh::RemoveVertex(Vertex& vertex) {
    for (Edge* edge : std::vector(vertex.Edges))
        RemoveEdge(*edge);
    EraseOwned(_vertices, &vertex);
    for (size_t index = 0; index < _vertices.size(); ++index)
        _vertices[index]->Index = static_cast<int>(index);
}

// The ends are unhooked first, since the last call destroys the edge that names them.
void RailMesh::RemoveEdge(Edge& edge) {
    Erase(edge.From->Edges, &edge);
    Erase(edge.To->Edges, &edge);
    EraseOwned(_edges, &edge);
}

// Edges of the removed type take the first type that is left, or none when the list is empty.
void RailMesh::RemoveEdgeType(EdgeType& edgeType) {
    EraseOwned(_edgeTypes, &edgeType);
    EdgeType* substitute = _edgeTypes.empty() ? nullptr : _edgeTypes.front().get();
    for (const std::unique_ptr<Edge>& edge : _edges) {
        if (edge->Type == &edgeType)
            edge->Type = substitute;
    }
}

// An absent name matches the first vertex without one, as two empty optionals compare equal.
Vertex* RailMesh::FindVertex(const std::optional<std::string>& name) const {
    for (const std::unique_ptr<Vertex>& vertex : _vertices) {
        if (vertex->Name == name)
            return vertex.get();
    }
    return nullptr;
}

// Distance ignores z, and intermediate vertices are never chosen. Of two equally near vertices the
// earlier wins; null means there was none to choose.
Vertex* RailMesh::GetNearest(Vec2 position) const {
    Vertex* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const std::unique_ptr<Vertex>& vertex : _vertices) {
        if (vertex->Intermediate)
            continue;
        const float distance = glm::distance(Vec2(vertex->Position), position);
        if (distance < best) {
            best = distance;
            nearest = vertex.get();
        }
    }
    return nearest;
}

// Dijkstra's algorithm with a linear scan for the nearest open entry, so the time grows with the
// square of the vertex count. Both vertices must belong to this mesh, because their Index selects
// the entry. The buffer is a member reused between searches, so one instance cannot run two at
// once. An unreachable target keeps depth 0 and gives an empty path, the same answer as for a
// search from a vertex to itself.
Path DijkstraAlgorithm::Search(const RailMesh& mesh, const Vertex& from, const Vertex& to) {
    _buffer.clear();
    _buffer.reserve(mesh.Vertices().size());
    for (const std::unique_ptr<Vertex>& vertex : mesh.Vertices())
        _buffer.push_back({vertex.get(), false, nullptr, 0, std::numeric_limits<float>::infinity()});
    _buffer[from.Index].pathLength = 0;

    while (true) {
        DijkstraEntry* picked = nullptr;
        for (DijkstraEntry& entry : _buffer) {
            if (!entry.visited && (!picked || entry.pathLength < picked->pathLength))
                picked = &entry;
        }
        // The search runs until all entries are visited, even past the target. Unreachable ones
        // are picked last, and their infinite length improves nothing.
        if (!picked)
            break;
        picked->visited = true;
        const DijkstraEntry settled = *picked;
        for (Edge* edge : settled.vertex->Edges) {
            DijkstraEntry& end = _buffer[edge->OppositeEnd(settled.vertex)->Index];
            const float length = settled.pathLength + edge->Length();
            // If B is 3 away directly but 1 + 1 through C, B first gets length 3 at depth 1, then
            // length 2 at depth 2 when C is settled. Lengths are not negative, so a visited entry
            // cannot be improved and reopened.
            if (end.pathLength > length)
                end = {end.vertex, false, edge, settled.depth + 1, length};
        }
    }
    return BacktrackPath(_buffer[to.Index]);
}

// Depth is the number of edges on the way, so the path is sized at once and filled from its end:
// depth 2 writes slot 1, then slot 0. A segment is inverse when it arrives at the From end of its
// edge.
Path DijkstraAlgorithm::BacktrackPath(const DijkstraEntry& target) const {
    Path path(static_cast<size_t>(target.depth));
    Vertex* vertex = target.vertex;
    Edge* edge = target.visitedFrom;
    for (int index = target.depth - 1; index >= 0; --index) {
        Vertex* previous = edge->OppositeEnd(vertex);
        path[index] = {edge, vertex == edge->From, previous, vertex};
        vertex = previous;
        edge = _buffer[vertex->Index].visitedFrom;
    }
    return path;
}

RailMeshPathfinder::RailMeshPathfinder(std::shared_ptr<const RailMesh> mesh)
    : _mesh(std::move(mesh)), _algorithm(std::make_unique<DijkstraAlgorithm>()) {}

// A missing vertex throws, while two vertices with no connection yield an empty path, so callers
// must check the length.
Path RailMeshPathfinder::Search(const Vertex* from, const Vertex* to) {
    if (!from || !to) {
        throw std::invalid_argument("Can't build path from " + (from ? from->EditorName() : "") + " to " +
                                    (to ? to->EditorName() : "") + ".");
    }
    return _algorithm->Search(*_mesh, *from, *to);
}

// The mesh is built at the first request and then shared. After SetData, holders of the earlier
// pointer keep the earlier mesh.
const std::shared_ptr<const RailMesh>& RailMeshAsset::Mesh() {
    if (!_mesh)
        _mesh = MeshFromData(&m_data);
    return _mesh;
}

void RailMeshAsset::SetData(RailMeshData data) {
    m_data = std::move(data);
    _mesh = MeshFromData(&m_data);
}

// Missing data, or data without one of its three lists, gives an empty mesh rather than null. An
// index out of range throws.
std::shared_ptr<RailMesh> RailMeshAsset::MeshFromData(const RailMeshData* data) {
    auto mesh = std::make_shared<RailMesh>();
    if (!data || !data->m_vertices || !data->m_edgeTypes || !data->m_namedVertices)
        return mesh;
    auto at = [](auto& items, int index, std::string_view what) -> auto& {
        if (index < 0 || static_cast<size_t>(index) >= items.size())
            throw std::out_of_range(fmt::format("The rail mesh has no {} {}", what, index));
        return items[index];
    };
    for (const RailMeshData::EdgeType& record : *data->m_edgeTypes) {
        auto type = std::make_unique<EdgeType>();
        type->Name = record.m_name;
        // Channels are limited to a byte, so 300 becomes 255 and -5 becomes 0. Channels the record
        // lacks keep their default.
        for (size_t channel = 0; channel < 4 && channel < record.m_editorColor.size(); ++channel)
            type->EditorColor[channel] = static_cast<uint8_t>(std::clamp(record.m_editorColor[channel], 0, 255));
        mesh->AddEdgeType(std::move(type));
    }
    for (const RailMeshData::Vertex& record : *data->m_vertices) {
        auto vertex = std::make_unique<Vertex>();
        vertex->Position = record.m_position;
        vertex->Intermediate = record.m_intermediate;
        mesh->AddVertex(std::move(vertex));
    }
    // Edges wait until all vertices exist, because an edge may lead to a vertex further down the
    // list.
    for (size_t index = 0; index < data->m_vertices->size(); ++index) {
        for (const RailMeshData::Edge& record : (*data->m_vertices)[index].m_outgoingEdges) {
            auto edge = std::make_unique<Edge>();
            edge->From = mesh->Vertices()[index].get();
            edge->To = at(mesh->Vertices(), record.m_destination, "vertex").get();
            // A negative index stands for an edge without a type; DataFromMesh writes -1 for it.
            edge->Type = record.m_edgeType < 0 ? nullptr : at(mesh->EdgeTypes(), record.m_edgeType, "edge type").get();
            mesh->AddEdge(std::move(edge));
        }
    }
    for (const RailMeshData::NamedVertex& record : *data->m_namedVertices)
        at(mesh->Vertices(), record.m_index, "vertex")->Name = record.m_name;
    return mesh;
}

// The three lists are created even when they stay empty, because MeshFromData takes a missing list
// for no data at all.
RailMeshData RailMeshAsset::DataFromMesh(const RailMesh& mesh) {
    RailMeshData data;
    data.m_vertices.emplace();
    data.m_namedVertices.emplace();
    data.m_edgeTypes.emplace();
    auto indexOf = [](const auto& items, const auto* item) {
        auto found = std::ranges::find(items, item, [](const auto& owned) { return owned.get(); });
        return found == items.end() ? -1 : static_cast<int>(found - items.begin());
    };
    for (const std::unique_ptr<Vertex>& vertex : mesh.Vertices()) {
        RailMeshData::Vertex& record = data.m_vertices->emplace_back();
        record.m_position = vertex->Position;
        record.m_intermediate = vertex->Intermediate;
        for (const Edge* edge : vertex->Edges) {
            // Both ends list the edge, so it is written at its From end alone; otherwise it would
            // come back doubled.
            if (edge->From == vertex.get())
                record.m_outgoingEdges.push_back(
                    {indexOf(mesh.Vertices(), edge->To), indexOf(mesh.EdgeTypes(), edge->Type)});
        }
        // Blank names are not stored, so such a vertex comes back without a name.
        if (vertex->HasName())
            data.m_namedVertices->push_back({*vertex->Name, indexOf(mesh.Vertices(), vertex.get())});
    }
    for (const std::unique_ptr<EdgeType>& type : mesh.EdgeTypes()) {
        const auto& c = type->EditorColor;
        data.m_edgeTypes->push_back({type->Name, {c[0], c[1], c[2], c[3]}});
    }
    return data;
}

REGISTER_TYPE(RailMeshAsset);

}

namespace Pelagrin {

using Game::Components::Character::RailMeshData;

// The fields are read first, then the indices are checked against the list sizes, so a bad link is
// reported at its place in the JSON instead of surfacing when the mesh is built.
void JsonConverter<RailMeshData>::Read(RailMeshData& value, const Json& json, JsonReader& reader) {
    reader.ReadFields(FieldsOf(value), json);
    const size_t vertices = value.m_vertices ? value.m_vertices->size() : 0;
    const size_t types = value.m_edgeTypes ? value.m_edgeTypes->size() : 0;
    // With no node for the field itself, the failure points at the whole object.
    auto check = [&](const Json* where, int index, size_t count, std::string_view what) {
        if (index < 0 || static_cast<size_t>(index) >= count)
            reader.Fail(where ? *where : json, fmt::format("there is no {} {} (of {})", what, index, count));
    };
    for (size_t v = 0; v < vertices; ++v) {
        const Json& vertexJson = json.Find("m_vertices")->Items()[v];
        const Json* edgesJson = vertexJson.Find("m_outgoingEdges");
        const auto& edges = (*value.m_vertices)[v].m_outgoingEdges;
        for (size_t e = 0; e < edges.size(); ++e) {
            const Json& edgeJson = edgesJson->Items()[e];
            check(edgeJson.Find("m_destination") ? edgeJson.Find("m_destination") : &edgeJson, edges[e].m_destination,
                  vertices, "vertex");
            // A negative edge type passes, since it means none. A destination has no such
            // exception.
            if (edges[e].m_edgeType >= 0)
                check(edgeJson.Find("m_edgeType"), edges[e].m_edgeType, types, "edge type");
        }
    }
    if (value.m_namedVertices) {
        for (size_t n = 0; n < value.m_namedVertices->size(); ++n) {
            const Json& namedJson = json.Find("m_namedVertices")->Items()[n];
            check(namedJson.Find("m_index") ? namedJson.Find("m_index") : &namedJson,
                  (*value.m_namedVertices)[n].m_index, vertices, "vertex");
        }
    }
    // Characters stand on the vertices and walk between them: without them, a stage's first walk would stop its quest.
    for (const char* list : {"m_vertices", "m_edgeTypes", "m_namedVertices"}) {
        if (!json.Find(list))
            reader.Fail(json, fmt::format("the rails have no \"{}\"", list));
    }
    // This stands after the check for the lists because it needs the node of m_vertices to report
    // on.
    if (vertices == 0)
        reader.Fail(*json.Find("m_vertices"), "the rails have no vertex");
}

Json JsonConverter<RailMeshData>::Write(const RailMeshData& value, JsonWriter& writer) {
    // The cast serves FieldsOf, which Read uses as well, so both directions share one list of
    // fields.
    return writer.WriteFields(FieldsOf(const_cast<RailMeshData&>(value)));
}

}
