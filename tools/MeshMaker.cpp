// Makes the game's meshes: low-poly shapes (rounded boxes, capsules, balls) in flat vertex colours, put
// together into the runner, the gate figure and the track pieces, and written as binary glTF 2.0 files
// (`splitrail_meshmaker assets/meshes`). Every number is rounded to a fine grid before it is written, so
// every run writes the same bytes; `--check DIR` makes them in memory and fails when a file in DIR differs.
// Change a mesh here and run the tool again rather than editing the files.
//
// Shapes are built in the game's frame (left-handed, +Y up, +Z forward, clockwise front faces) and turned
// into glTF's (right-handed: x mirrored, winding reversed) as they are written.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

struct Vec {
    float x = 0, y = 0, z = 0;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec operator*(Vec o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec operator/(Vec o) const { return {x / o.x, y / o.y, z / o.z}; }
};

float Length(Vec v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec Normalised(Vec v)
{
    const float length = Length(v);
    return length > 0 ? v * (1 / length) : Vec{0, 1, 0};
}

struct Rgb {
    float r, g, b;
    float a = 1;
};

struct Vertex {
    Vec position;
    Vec normal;
    Rgb color;
};

struct Shape {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    void Add(const Shape& other)
    {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        for (const std::uint32_t index : other.indices) {
            indices.push_back(first + index);
        }
    }
};

/// A box of half size `half` with its edges and corners rounded by `radius` on each axis (a radius as
/// large as the half size makes that axis round all through: a ball, a capsule). The corners are eighths
/// of a sphere of `steps` rings and segments each; flat faces and straight edges join them.
Shape RoundedBox(Vec centre, Vec half, Vec radius, int steps, Rgb color)
{
    Shape shape;
    // Each octant's patch has its own copy of its border, moved to its own corner: the strips between
    // neighbouring copies are the straight edges and the flat faces.
    const int rings = 2 * (steps + 1);
    const int segments = 4 * (steps + 1);
    const Vec inner = half - radius;
    for (int ring = 0; ring < rings; ++ring) {
        const bool upper = ring <= steps;
        const int r = upper ? ring : ring - (steps + 1);
        // From the pole down to the equator above it, from the equator to the pole below it.
        const float polar = static_cast<float>(std::numbers::pi) / 2 *
                            (upper ? static_cast<float>(r) / static_cast<float>(steps)
                                   : 1 + static_cast<float>(r) / static_cast<float>(steps));
        for (int segment = 0; segment < segments; ++segment) {
            const int quadrant = segment / (steps + 1);
            const int s = segment % (steps + 1);
            const float around =
                static_cast<float>(std::numbers::pi) / 2 *
                (static_cast<float>(quadrant) + static_cast<float>(s) / static_cast<float>(steps));
            const Vec direction{std::sin(polar) * std::cos(around), std::cos(polar),
                                std::sin(polar) * std::sin(around)};
            const Vec sign{quadrant == 0 || quadrant == 3 ? 1.0f : -1.0f, upper ? 1.0f : -1.0f,
                           quadrant < 2 ? 1.0f : -1.0f};
            const Vec surface = direction * radius;
            shape.vertices.push_back(
                {centre + sign * inner + surface,
                 Normalised(direction / Vec{std::max(radius.x, 1e-4f), std::max(radius.y, 1e-4f),
                                            std::max(radius.z, 1e-4f)}),
                 color});
        }
    }
    for (int ring = 0; ring + 1 < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            const auto at = [&](int r, int s) {
                return static_cast<std::uint32_t>(r * segments + (s % segments));
            };
            const std::uint32_t a = at(ring, segment), b = at(ring, segment + 1);
            const std::uint32_t c = at(ring + 1, segment), d = at(ring + 1, segment + 1);
            // Clockwise seen from outside.
            shape.indices.insert(shape.indices.end(), {a, b, c, b, d, c});
        }
    }
    // The flat top and bottom between the four copies of each pole (one a quadrant; nothing where the
    // radius is the half size and they meet).
    const auto pole = [&](int ring, int quadrant) {
        return static_cast<std::uint32_t>(ring * segments + quadrant * (steps + 1));
    };
    const int bottom = rings - 1;
    shape.indices.insert(shape.indices.end(), {pole(0, 0), pole(0, 3), pole(0, 2), pole(0, 0), pole(0, 2),
                                               pole(0, 1), pole(bottom, 0), pole(bottom, 1), pole(bottom, 2),
                                               pole(bottom, 0), pole(bottom, 2), pole(bottom, 3)});
    return shape;
}

Shape Ball(Vec centre, float radius, int steps, Rgb color)
{
    return RoundedBox(centre, {radius, radius, radius}, {radius, radius, radius}, steps, color);
}

/// Upright capsule: a round end of `radius` at each end of a segment 2 `halfHeight` long on Y.
Shape Capsule(Vec centre, float halfHeight, float radius, int steps, Rgb color)
{
    return RoundedBox(centre, {radius, halfHeight + radius, radius}, {radius, radius, radius}, steps, color);
}

/// Keeps the triangles whose centre passes `keep` (a cap of hair cut from a ball).
Shape Cut(const Shape& shape, const std::function<bool(Vec)>& keep)
{
    Shape cut;
    cut.vertices = shape.vertices;
    for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
        const Vec middle =
            (shape.vertices[shape.indices[i]].position + shape.vertices[shape.indices[i + 1]].position +
             shape.vertices[shape.indices[i + 2]].position) *
            (1.0f / 3);
        if (keep(middle)) {
            cut.indices.insert(cut.indices.end(),
                               {shape.indices[i], shape.indices[i + 1], shape.indices[i + 2]});
        }
    }
    return cut;
}

/// Turned about Z by `degrees` (positive turns +Y towards -X, as the engine's Euler z does), then moved.
Shape TurnedZ(Shape shape, float degrees, Vec offset)
{
    const float a = degrees * static_cast<float>(std::numbers::pi) / 180;
    const float c = std::cos(a), s = std::sin(a);
    const auto turn = [&](Vec v) { return Vec{v.x * c - v.y * s, v.x * s + v.y * c, v.z}; };
    for (Vertex& vertex : shape.vertices) {
        vertex.position = turn(vertex.position) + offset;
        vertex.normal = turn(vertex.normal);
    }
    return shape;
}

// Colours, linear RGB.
constexpr Rgb Skin{0.96f, 0.70f, 0.52f};
constexpr Rgb Hair{0.26f, 0.14f, 0.07f};
constexpr Rgb Shirt{0.93f, 0.18f, 0.16f};
constexpr Rgb Shorts{0.10f, 0.16f, 0.42f};
constexpr Rgb Pack{1.00f, 0.78f, 0.12f};
constexpr Rgb White{0.97f, 0.97f, 0.97f};
constexpr Rgb Ink{0.05f, 0.05f, 0.07f};
constexpr Rgb Plain{1, 1, 1};

// The runner's torso, around the "Body" object 0.45 above the hips: a rounded shirt over shorts, a
// neck, and a backpack with a white band that reads from behind.
Shape RunnerBody()
{
    Shape body;
    body.Add(RoundedBox({0, -0.30f, 0}, {0.22f, 0.14f, 0.155f}, {0.10f, 0.10f, 0.10f}, 2, Shorts));
    body.Add(RoundedBox({0, 0.02f, 0}, {0.255f, 0.29f, 0.175f}, {0.15f, 0.14f, 0.15f}, 3, Shirt));
    body.Add(Capsule({0, 0.36f, 0}, 0.04f, 0.075f, 2, Skin));
    body.Add(RoundedBox({0, 0.06f, -0.19f}, {0.17f, 0.19f, 0.07f}, {0.06f, 0.06f, 0.05f}, 2, Pack));
    body.Add(RoundedBox({0, 0.10f, -0.255f}, {0.175f, 0.035f, 0.012f}, {0.01f, 0.01f, 0.01f}, 1, White));
    return body;
}

// The head, around the "Head" object: a skin ball with hair over the top and back, ears, eyes and a
// mouth on the front (+Z).
Shape RunnerHead()
{
    Shape head;
    head.Add(Ball({0, 0, 0}, 0.2f, 3, Skin));
    head.Add(Cut(Ball({0, 0.02f, -0.012f}, 0.214f, 3, Hair),
                 [](Vec p) { return p.z < 0.06f || p.y > 0.11f + 0.25f * std::max(p.z, 0.0f); }));
    for (const float side : {-1.0f, 1.0f}) {
        head.Add(Ball({side * 0.2f, -0.01f, 0}, 0.045f, 2, Skin));
        head.Add(RoundedBox({side * 0.072f, 0.015f, 0.175f}, {0.038f, 0.048f, 0.03f}, {0.038f, 0.048f, 0.03f},
                            2, White));
        head.Add(Ball({side * 0.07f, 0.01f, 0.203f}, 0.022f, 2, Ink));
    }
    head.Add(RoundedBox({0, -0.085f, 0.185f}, {0.045f, 0.012f, 0.015f}, {0.012f, 0.012f, 0.012f}, 1, Ink));
    return head;
}

// An arm hanging from its shoulder (the object's origin): sleeve, bare forearm, hand.
Shape RunnerArm()
{
    Shape arm;
    arm.Add(Capsule({0, -0.12f, 0}, 0.06f, 0.085f, 2, Shirt));
    arm.Add(Capsule({0, -0.30f, 0}, 0.09f, 0.062f, 2, Skin));
    arm.Add(Ball({0, -0.44f, 0.01f}, 0.07f, 2, Skin));
    return arm;
}

// A leg around its "Thigh" object, hip at +0.45 and sole at -0.45: bare leg, sock and a trainer that
// points forward.
Shape RunnerLeg()
{
    Shape leg;
    leg.Add(Capsule({0, 0.08f, 0}, 0.30f, 0.082f, 2, Skin));
    leg.Add(Capsule({0, -0.27f, 0}, 0.07f, 0.078f, 2, White));
    leg.Add(RoundedBox({0, -0.39f, 0.05f}, {0.085f, 0.06f, 0.15f}, {0.05f, 0.05f, 0.06f}, 2, Shirt));
    leg.Add(RoundedBox({0, -0.44f, 0.05f}, {0.09f, 0.015f, 0.155f}, {0.012f, 0.012f, 0.012f}, 1, White));
    return leg;
}

// The gate's figure, in the figure object's units (the prefab flattens it): a body and a head, white so
// that the pose's material gives the colour; the legs are the prefab's own.
Shape FigureBody()
{
    Shape figure;
    figure.Add(RoundedBox({0, -0.02f, 0}, {0.38f, 0.42f, 0.4f}, {0.3f, 0.3f, 0.3f}, 3, Plain));
    figure.Add(Ball({0, 0.74f, 0}, 0.3f, 3, Plain));
    return figure;
}

// A unit box with edges bevelled by `bevel` metres once the box is scaled by `scale` (the pieces keep
// their scaled colliders, so the mesh takes the scale into account).
Shape BevelledBox(Vec scale, float bevel, int steps = 1)
{
    const Vec radius = Vec{bevel, bevel, bevel} / scale;
    return RoundedBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, radius, steps, Plain);
}

// The low block: bevelled, with a pale band across its face so it reads as a barrier.
Shape LowBlock()
{
    const Vec scale{1.1f, 0.36f, 0.6f};
    Shape block = BevelledBox(scale, 0.06f, 1);
    for (const float x : {-0.3f, 0.0f, 0.3f}) {
        block.Add(
            RoundedBox({x, 0, -0.5f}, {0.09f, 0.32f, 0.02f}, Vec{0.01f, 0.01f, 0.01f} / scale, 1, White));
    }
    return block;
}

// A wall: bevelled, with two darker courses.
Shape WallBlock()
{
    const Vec scale{1.5f, 1.0f, 0.6f};
    Shape wall = BevelledBox(scale, 0.08f, 1);
    const Rgb course{0.7f, 0.7f, 0.7f};
    for (const float y : {-0.17f, 0.17f}) {
        wall.Add(
            RoundedBox({0, y, 0}, {0.505f, 0.025f, 0.505f}, Vec{0.01f, 0.01f, 0.01f} / scale, 1, course));
    }
    return wall;
}

// The ridge, a low block six metres long: bevelled, with the low block's pale bands across its front
// and pale bars across its top every metre, so that its length reads as the runner comes up on it.
Shape RidgeBlock()
{
    const Vec scale{1.1f, 0.36f, 6.0f};
    Shape ridge = BevelledBox(scale, 0.06f, 1);
    const Vec round = Vec{0.01f, 0.01f, 0.01f} / scale;
    for (const float x : {-0.3f, 0.0f, 0.3f}) {
        ridge.Add(RoundedBox({x, 0, -0.5f}, {0.09f, 0.32f, 0.012f / scale.z}, round, 1, White));
    }
    for (int bar = -2; bar <= 2; ++bar) {
        ridge.Add(RoundedBox({0, 0.5f, static_cast<float>(bar) / 6.0f}, {0.4f, 0.03f, 0.06f / scale.z}, round,
                             1, White));
    }
    return ridge;
}

// A wall of the narrow pass, six metres long: bevelled, the wall's two darker courses, and darker joints
// down its sides every metre and a half.
Shape LongWallBlock()
{
    const Vec scale{1.5f, 1.0f, 6.0f};
    Shape wall = BevelledBox(scale, 0.08f, 1);
    const Rgb course{0.7f, 0.7f, 0.7f};
    const Vec round = Vec{0.01f, 0.01f, 0.01f} / scale;
    for (const float y : {-0.17f, 0.17f}) {
        wall.Add(RoundedBox({0, y, 0}, {0.505f, 0.025f, 0.501f}, round, 1, course));
    }
    for (const float z : {-0.25f, 0.0f, 0.25f}) {
        wall.Add(RoundedBox({0, 0, z}, {0.505f, 0.47f, 0.025f / scale.z}, round, 1, course));
    }
    return wall;
}

// A rail segment (scaled to its section and length by the track): a head with bevelled top edges,
// open at its ends, where the next segment takes over. As few triangles as the box it replaces: a level
// shows hundreds of segments at once.
Shape RailSegment()
{
    const std::vector<std::pair<float, float>> profile = {{-0.5f, -0.5f}, {-0.5f, 0.15f}, {-0.25f, 0.5f},
                                                          {0.25f, 0.5f},  {0.5f, 0.15f},  {0.5f, -0.5f}};
    // The bevels' slant once scaled to the rail's section (0.16 wide, 0.12 high).
    const Vec scale{0.16f, 0.12f, 1};
    Shape rail;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const auto [x0, y0] = profile[i];
        const auto [x1, y1] = profile[(i + 1) % profile.size()];
        // Outward, the profile running clockwise seen from the front (+Z): left side, top, right side,
        // bottom.
        const Vec normal = Normalised(Vec{(y1 - y0) / scale.y, -(x1 - x0) / scale.x, 0} * -1.0f);
        const auto first = static_cast<std::uint32_t>(rail.vertices.size());
        for (const float z : {-0.5f, 0.5f}) {
            rail.vertices.push_back({{x0, y0, z}, normal, Plain});
            rail.vertices.push_back({{x1, y1, z}, normal, Plain});
        }
        rail.indices.insert(rail.indices.end(),
                            {first, first + 2, first + 1, first + 1, first + 2, first + 3});
    }
    return rail;
}

// A support column (two units tall, one across at scale one, like the built-in cylinder) with a foot.
Shape SupportColumn()
{
    Shape column = RoundedBox({0, 0, 0}, {0.5f, 1, 0.5f}, {0.12f, 0.04f, 0.12f}, 1, Plain);
    column.Add(RoundedBox({0, 0.97f, 0}, {0.62f, 0.04f, 0.62f}, {0.04f, 0.02f, 0.04f}, 1, Plain));
    return column;
}

// The gate frame's parts, in metres around each part's object: a post (from under the track to the
// beam) with its foot, and the beam over the figure's board; apart, so each has its own bounds.
constexpr Rgb Metal{0.92f, 0.92f, 0.95f};

Shape GatePost()
{
    Shape post = RoundedBox({0, 0, 0}, {0.1f, 2.15f, 0.1f}, {0.05f, 0.05f, 0.05f}, 2, Metal);
    post.Add(RoundedBox({0, -2.15f, 0}, {0.16f, 0.1f, 0.16f}, {0.04f, 0.04f, 0.04f}, 1, Ink));
    return post;
}

Shape GateBeam()
{
    return RoundedBox({0, 0, 0}, {1.85f, 0.1f, 0.1f}, {0.05f, 0.05f, 0.05f}, 2, Metal);
}

// The board behind the gate's figure, in metres around its centre: a dark panel with a light rim, so the
// figure's colour stands on the same ground in every look.
Shape FigureBoard()
{
    Shape board =
        RoundedBox({0, 0, 0}, {1.05f, 0.95f, 0.03f}, {0.12f, 0.12f, 0.03f}, 2, Rgb{0.93f, 0.93f, 0.95f});
    board.Add(RoundedBox({0, 0, -0.025f}, {0.97f, 0.87f, 0.02f}, {0.09f, 0.09f, 0.02f}, 2,
                         Rgb{0.07f, 0.08f, 0.12f}));
    return board;
}

// The finish arch, in metres around each part's object: a post of chequered blocks from the track up,
// and the round top between the posts' heads, 4.8 apart. The top stays above the camera's height, so
// riding under it never puts it between the camera and the runner.
constexpr Rgb Chalk{0.97f, 0.97f, 0.97f};
constexpr Rgb Coal{0.08f, 0.08f, 0.1f};
constexpr float ArchHeight = 4.2f;

Shape FinishPost()
{
    Shape post;
    constexpr int Blocks = 7;
    for (int block = 0; block < Blocks; ++block) {
        const float height = ArchHeight / Blocks;
        post.Add(RoundedBox({0, height * (static_cast<float>(block) + 0.5f), 0}, {0.18f, height / 2, 0.18f},
                            {0.04f, 0.04f, 0.04f}, 1, block % 2 == 0 ? Chalk : Coal));
    }
    return post;
}

Shape FinishTop()
{
    Shape top;
    constexpr int Pieces = 10;
    for (int piece = 0; piece < Pieces; ++piece) {
        const float angle =
            static_cast<float>(std::numbers::pi) * (static_cast<float>(piece) + 0.5f) / Pieces;
        const Vec at{-2.4f * std::cos(angle), ArchHeight + 1.2f * std::sin(angle), 0};
        const Shape block = RoundedBox({0, 0, 0}, {0.2f, 0.4f, 0.2f}, {0.04f, 0.04f, 0.04f}, 1,
                                       piece % 2 == 0 ? Coal : Chalk);
        // Along the curve: the block's up turned onto the tangent.
        const float along = std::atan2(-2.4f * std::sin(angle), 1.2f * std::cos(angle));
        top.Add(TurnedZ(block, along * 180 / static_cast<float>(std::numbers::pi), at));
    }
    return top;
}

// A soft round shadow: a disc whose vertex alpha fades to nothing at its rim (the material gives its
// darkness and strength).
Shape BlobShadow()
{
    Shape blob;
    constexpr int Segments = 16;
    blob.vertices.push_back({{0, 0, 0}, {0, 1, 0}, Plain});
    for (int ring = 1; ring <= 2; ++ring) {
        const float radius = 0.5f * static_cast<float>(ring) / 2;
        const Rgb shade{1, 1, 1, ring == 1 ? 0.7f : 0.0f};
        for (int s = 0; s < Segments; ++s) {
            const float a = 2 * static_cast<float>(std::numbers::pi) * static_cast<float>(s) / Segments;
            blob.vertices.push_back({{radius * std::cos(a), 0, radius * std::sin(a)}, {0, 1, 0}, shade});
        }
    }
    for (int s = 0; s < Segments; ++s) {
        const auto a = static_cast<std::uint32_t>(1 + s),
                   b = static_cast<std::uint32_t>(1 + (s + 1) % Segments);
        // Seen from above, clockwise: the angle grows from +X towards +Z, anticlockwise from above.
        blob.indices.insert(blob.indices.end(), {0, b, a});
        const std::uint32_t c = a + Segments, d = b + Segments;
        blob.indices.insert(blob.indices.end(), {a, b, c, b, d, c});
    }
    return blob;
}

// ---- Writing ----

float Grid(float value)
{
    // 1/4096: far below a pixel, and the same bytes whatever the last bits of sin and cos were.
    const float rounded = std::round(value * 4096.0f) / 4096.0f;
    return rounded == 0 ? 0.0f : rounded;
}

template <class T> void Append(std::string& bytes, T value)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

void Pad(std::string& bytes, char with)
{
    while (bytes.size() % 4 != 0) {
        bytes.push_back(with);
    }
}

/// The shape as a .glb: one node, one mesh, one primitive with positions, normals and colours.
std::string Glb(const std::string& name, const Shape& shape)
{
    using Json = nlohmann::ordered_json;
    std::string bin;
    std::array<float, 3> low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const Vertex& v : shape.vertices) {
        // Into glTF's right-handed frame: x mirrored.
        const std::array<float, 3> p{Grid(-v.position.x), Grid(v.position.y), Grid(v.position.z)};
        for (int i = 0; i < 3; ++i) {
            low[static_cast<std::size_t>(i)] =
                std::min(low[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(i)]);
            high[static_cast<std::size_t>(i)] =
                std::max(high[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(i)]);
            Append(bin, p[static_cast<std::size_t>(i)]);
        }
    }
    const std::size_t normalsAt = bin.size();
    for (const Vertex& v : shape.vertices) {
        const Vec n = Normalised(v.normal);
        Append(bin, Grid(-n.x));
        Append(bin, Grid(n.y));
        Append(bin, Grid(n.z));
    }
    const std::size_t colorsAt = bin.size();
    for (const Vertex& v : shape.vertices) {
        for (const float c : {v.color.r, v.color.g, v.color.b, v.color.a}) {
            Append(bin, static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)));
        }
    }
    const std::size_t indicesAt = bin.size();
    for (std::size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
        // The mirror turns the winding round: counter-clockwise fronts, as glTF has them.
        Append(bin, shape.indices[i]);
        Append(bin, shape.indices[i + 2]);
        Append(bin, shape.indices[i + 1]);
    }
    const std::size_t end = bin.size();
    const auto count = shape.vertices.size();
    Json gltf = {
        {"asset", {{"version", "2.0"}, {"generator", "splitrail_meshmaker"}}},
        {"scene", 0},
        {"scenes", Json::array({{{"nodes", {0}}}})},
        {"nodes", Json::array({{{"name", name}, {"mesh", 0}}})},
        {"meshes",
         Json::array(
             {{{"name", name},
               {"primitives", Json::array({{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"COLOR_0", 2}}},
                                            {"indices", 3},
                                            {"material", 0}}})}}})},
        {"materials", Json::array({{{"name", name}, {"pbrMetallicRoughness", {{"metallicFactor", 0}}}}})},
        {"buffers", Json::array({{{"byteLength", end}}})},
        {"bufferViews",
         Json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", normalsAt}, {"target", 34962}},
                      {{"buffer", 0},
                       {"byteOffset", normalsAt},
                       {"byteLength", colorsAt - normalsAt},
                       {"target", 34962}},
                      {{"buffer", 0},
                       {"byteOffset", colorsAt},
                       {"byteLength", indicesAt - colorsAt},
                       {"target", 34962}},
                      {{"buffer", 0},
                       {"byteOffset", indicesAt},
                       {"byteLength", end - indicesAt},
                       {"target", 34963}}})},
        {"accessors",
         Json::array({{{"bufferView", 0},
                       {"componentType", 5126},
                       {"count", count},
                       {"type", "VEC3"},
                       {"min", low},
                       {"max", high}},
                      {{"bufferView", 1}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}},
                      {{"bufferView", 2},
                       {"componentType", 5121},
                       {"normalized", true},
                       {"count", count},
                       {"type", "VEC4"}},
                      {{"bufferView", 3},
                       {"componentType", 5125},
                       {"count", shape.indices.size()},
                       {"type", "SCALAR"}}})},
    };
    std::string json = gltf.dump();
    Pad(json, ' ');
    Pad(bin, '\0');
    std::string glb;
    Append(glb, std::uint32_t{0x46546C67}); // "glTF"
    Append(glb, std::uint32_t{2});
    Append(glb, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    Append(glb, static_cast<std::uint32_t>(json.size()));
    Append(glb, std::uint32_t{0x4E4F534A}); // "JSON"
    glb += json;
    Append(glb, static_cast<std::uint32_t>(bin.size()));
    Append(glb, std::uint32_t{0x004E4942}); // "BIN\0"
    glb += bin;
    return glb;
}

std::map<std::string, std::string> Files()
{
    const std::vector<std::pair<std::string, Shape>> shapes = {
        {"RunnerBody", RunnerBody()}, {"RunnerHead", RunnerHead()},       {"RunnerArm", RunnerArm()},
        {"RunnerLeg", RunnerLeg()},   {"FigureBody", FigureBody()},       {"FigureBoard", FigureBoard()},
        {"GatePost", GatePost()},     {"GateBeam", GateBeam()},           {"LowBlock", LowBlock()},
        {"WallBlock", WallBlock()},   {"RailSegment", RailSegment()},     {"SupportColumn", SupportColumn()},
        {"FinishPost", FinishPost()}, {"FinishTop", FinishTop()},         {"BlobShadow", BlobShadow()},
        {"RidgeBlock", RidgeBlock()}, {"LongWallBlock", LongWallBlock()},
    };
    std::map<std::string, std::string> files;
    for (const auto& [name, shape] : shapes) {
        files[name + ".glb"] = Glb(name, shape);
    }
    return files;
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s DIR | --check DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    int differ = 0;
    for (const auto& [name, bytes] : Files()) {
        const std::filesystem::path path = folder / name;
        if (check) {
            if (Read(path) != bytes) {
                std::printf("%s: differs from what splitrail_meshmaker makes\n", path.string().c_str());
                ++differ;
            }
            continue;
        }
        std::filesystem::create_directories(folder);
        std::ofstream(path, std::ios::binary) << bytes;
        std::printf("%s: %zu bytes\n", path.string().c_str(), bytes.size());
    }
    return differ == 0 ? 0 : 1;
}
