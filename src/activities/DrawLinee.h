// A line drawn with the pointer; it turns red and stops when it crosses itself.
#pragma once
#include <vector>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class LineRenderer;

class DrawLinee : public Behaviour {
public:
    struct myLine {
        Vec3 StartPoint{0, 0, 0};
        Vec3 EndPoint{0, 0, 0};
    };

    Ref<LineRenderer> line;        // added to this object when it wakes
    bool isMousePressed = false;   // drawing
    std::vector<Vec3> pointsList;
    Vec3 mousePos{0, 0, 0};

    static void reflect(ClassBuilder<DrawLinee>& c);
    void awake() override;
    void update() override;

    // The newest segment crosses an earlier one.
    bool isLineCollide() const;
    // Segments cross unless they share an end; otherwise when their boxes overlap.
    static bool isLinesIntersect(const myLine& L1, const myLine& L2);
    static bool checkPoints(Vec3 pointA, Vec3 pointB);

private:
    Vec3 pointerOnPad(Vec2 screen) const;
};

}  // namespace bb
