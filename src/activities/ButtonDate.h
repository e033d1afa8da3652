// A number carried by a button (for a list of buttons that share one handler).
#pragma once
#include <cstdint>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace bb {

class ButtonDate : public Behaviour {
public:
    std::int32_t _intValue = -1;

    std::int32_t ButtonIntValue() const { return _intValue; }
    void setButtonIntValue(std::int32_t v) { _intValue = v; }

    static void reflect(ClassBuilder<ButtonDate>& c) {
        c.field("_intValue", &ButtonDate::_intValue).op("OnClick", &ButtonDate::OnClick);
    }
    void OnClick() { logLine("ok"); }
};

}  // namespace bb
