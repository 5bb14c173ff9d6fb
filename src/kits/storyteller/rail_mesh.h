#pragma once

#include "runtime/serialization.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Pelagrin::Game::Components::Character {

struct Edge;

/// A spot of a rail mesh. A name is the handle by which stages, clips and reactions address it.
struct Vertex {
    std::optional<std::string> Name;
    /// Kept equal to its place in the mesh's list.
    int Index = 0;
    Vec3 Position{0};
    /// Every edge that touches it, in the order they were added.
    std::vector<Edge*> Edges;
    /// A corner to pass through: never the nearest vertex.
    bool Intermediate = false;

    bool HasName() const;
    /// For messages.
    std::string EditorName() const;
    bool IsConnectedTo(const Vertex& other) const;
};

/// A surface: the character's gait is chosen by its name.
struct EdgeType {
    std::string Name;
    std::array<uint8_t, 4> EditorColor{255, 255, 255, 255};
};

/// Walkable both ways.
struct Edge {
    Vertex* From = nullptr;
    Vertex* To = nullptr;
    EdgeType* Type = nullptr;

    float Length() const;
    Vertex* OppositeEnd(const Vertex* vertex) const { return vertex == From ? To : From; }
    Vec3 GetDirection(bool inverse) const;
    Vec2 GetDirection2D(bool inverse) const;
    /// Degrees counter-clockwise from +x, in [0, 360].
    float GetAngle() const;
};

class RailMesh {
public:
    RailMesh(size_t vertices = 0, size_t edges = 0, size_t edgeTypes = 0);
    RailMesh(const RailMesh&) = delete;
    RailMesh& operator=(const RailMesh&) = delete;

    const std::vector<std::unique_ptr<Vertex>>& Vertices() const { return _vertices; }
    const std::vector<std::unique_ptr<Edge>>& Edges() const { return _edges; }
    const std::vector<std::unique_ptr<EdgeType>>& EdgeTypes() const { return _edgeTypes; }

    Vertex& AddVertex(std::unique_ptr<Vertex> vertex);
    Edge& AddEdge(std::unique_ptr<Edge> edge);
    EdgeType& AddEdgeType(std::unique_ptr<EdgeType> edgeType);
    void RemoveVertex(Vertex& vertex);
    void RemoveEdge(Edge& edge);
    /// Its edges take the first type that remains, or none.
    void RemoveEdgeType(EdgeType& edgeType);

    /// The first of that name, by exact comparison; no name finds the first vertex without one.
    Vertex* FindVertex(const std::optional<std::string>& name) const;
    Vertex* FindVertex(const char* name) const { return FindVertex(std::optional<std::string>(name)); }
    Vertex* FindVertex(const std::string& name) const { return FindVertex(std::optional<std::string>(name)); }
    /// The nearest in the plane that is not intermediate; the earliest of equals.
    Vertex* GetNearest(Vec2 position) const;

private:
    std::vector<std::unique_ptr<Vertex>> _vertices;
    std::vector<std::unique_ptr<Edge>> _edges;
    std::vector<std::unique_ptr<EdgeType>> _edgeTypes;
};

class Path {
public:
    struct Segment {
        Edge* edge = nullptr;
        /// Walked from `To` to `From`.
        bool inverse = false;
        Vertex* prevPoint = nullptr;
        Vertex* nextPoint = nullptr;

        /// +1 or -1: the horizontal sense of travel.
        int XDirection() const;
        bool operator==(const Segment&) const = default;
    };

    explicit Path(size_t length = 0) : Segments(length) {}

    std::vector<Segment> Segments;

    size_t Length() const { return Segments.size(); }
    Segment& operator[](size_t index) { return Segments[index]; }
    const Segment& operator[](size_t index) const { return Segments[index]; }
    Vertex* Destination() const { return Segments.empty() ? nullptr : Segments.back().nextPoint; }
};

class IPathfindingAlgorithm {
public:
    virtual ~IPathfindingAlgorithm() = default;
    virtual Path Search(const RailMesh& mesh, const Vertex& from, const Vertex& to) = 0;
};

/// Shortest paths by three-dimensional length. The entry buffer is kept between searches.
class DijkstraAlgorithm final : public IPathfindingAlgorithm {
public:
    struct DijkstraEntry {
        Vertex* vertex = nullptr;
        bool visited = false;
        Edge* visitedFrom = nullptr;
        int depth = 0;
        float pathLength = 0;

        int Index() const { return vertex->Index; }
    };

    /// An unreachable target, or the start itself, gives an empty path.
    Path Search(const RailMesh& mesh, const Vertex& from, const Vertex& to) override;

private:
    Path BacktrackPath(const DijkstraEntry& target) const;

    std::vector<DijkstraEntry> _buffer;
};

/// One serves one mesh.
class RailMeshPathfinder {
public:
    explicit RailMeshPathfinder(std::shared_ptr<const RailMesh> mesh);

    const std::shared_ptr<const RailMesh>& Mesh() const { return _mesh; }
    /// Throws `std::invalid_argument` when an end is missing.
    Path Search(const Vertex* from, const Vertex* to);

private:
    std::shared_ptr<const RailMesh> _mesh;
    std::unique_ptr<IPathfindingAlgorithm> _algorithm;
};

/// The stored form of a mesh. Each edge is written once, under its `From` vertex.
struct RailMeshData {
    struct Edge {
        int m_destination = 0;
        /// -1 for an edge without a type.
        int m_edgeType = -1;
        FIELDS(m_destination, m_edgeType);
    };
    struct Vertex {
        Vec3 m_position{0};
        bool m_intermediate = false;
        std::vector<Edge> m_outgoingEdges;
        FIELDS(m_position, m_intermediate, m_outgoingEdges);
    };
    struct NamedVertex {
        std::string m_name;
        int m_index = 0;
        FIELDS(m_name, m_index);
    };
    struct EdgeType {
        std::string m_name;
        /// Bytes r, g, b, a.
        std::vector<int> m_editorColor{255, 255, 255, 255};
        FIELDS(m_name, m_editorColor);
    };

    std::optional<std::vector<Vertex>> m_vertices;
    std::optional<std::vector<NamedVertex>> m_namedVertices;
    std::optional<std::vector<EdgeType>> m_edgeTypes;
    FIELDS(m_vertices, m_namedVertices, m_edgeTypes);
};

/// A stage's rail mesh: `RailMeshAsset` in a configuration asset. See docs/story.md.
class RailMeshAsset : public virtual Object {
public:
    /// Built from the stored data when first asked for, and again after `SetData`.
    const std::shared_ptr<const RailMesh>& Mesh();
    /// The asset's path, for messages.
    std::string Name;

    const RailMeshData& Data() const { return m_data; }
    void SetData(RailMeshData data);

    /// Throws `std::out_of_range` for an index outside its list.
    static std::shared_ptr<RailMesh> MeshFromData(const RailMeshData* data);
    static RailMeshData DataFromMesh(const RailMesh& mesh);

private:
    RailMeshData m_data;
    std::shared_ptr<const RailMesh> _mesh;
    FIELDS(m_data);
};

}

namespace Pelagrin {

/// Reads the fields, then fails at the index that points outside its list.
template <>
struct JsonConverter<Game::Components::Character::RailMeshData> {
    static void Read(Game::Components::Character::RailMeshData& value, const Json& json, JsonReader& reader);
    static Json Write(const Game::Components::Character::RailMeshData& value, JsonWriter& writer);
};

}
