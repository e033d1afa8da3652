// The tutorial picture pager on the level controller's object: one button pages
// through the panel's children and, after the last page, sets up the stored quest.
#pragma once
#include "platform/behaviour.h"
#include "platform/reflect.h"
#include "platform/ui/widgets.h"

namespace bb {

class Tutorials : public Behaviour {
public:
    Ref<Image> tutorialPanel;  // its children are the pages, in order
    int progress = 0;          // the next page to show

    static void reflect(ClassBuilder<Tutorials>& c);

    void tutorialOk();
};

}  // namespace bb
