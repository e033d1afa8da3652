// Sharing the game: a plain-text message with the store page. On a desktop the
// message goes to the clipboard (and the gate says so); a grown-up answers first.
#pragma once
#include <string>

#include "platform/behaviour.h"
#include "platform/reflect.h"

namespace bb {

class sharetext : public Behaviour {
public:
    std::string subject;  // default GAME_FULLNAME
    std::string body;     // default the share text and the store page

    sharetext();
    static void reflect(ClassBuilder<sharetext>& c);

    void shareText();
};

}  // namespace bb
