// A line through a list of points, drawn as a ribbon that faces the camera, its
// width and colour running from the start values to the end values.
#pragma once
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/render/material.h"

namespace bb {

template <class C>
class ClassBuilder;

class LineRenderer final : public Component {
public:
    std::vector<Vec3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor;
    Color endColor;
    bool useWorldSpace = true;      // false: points are in the object's space
    bool loop = false;              // join the last point to the first
    std::string shader = "Unlit/Color";

    static void reflect(ClassBuilder<LineRenderer>& c);

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with copies of the last point (or the origin), or cuts.
    void setPositionCount(int n);
    // Out-of-range indices are ignored with a log line, as a stale index must not crash.
    void setPosition(int index, Vec3 p);
    Vec3 getPosition(int index) const;
    void setPositions(std::vector<Vec3> points) { positions = std::move(points); }
    void setWidth(float start, float end) { startWidth = start; endWidth = end; }
    void setColors(Color start, Color end) { startColor = start; endColor = end; }
    void setMaterial(const Material& m) { shader = m.shader ? m.shader->name : "Unlit/Color"; }
    // Points in world space.
    std::vector<Vec3> worldPoints() const;
};

}  // namespace bb
