#include "frontend/sharetext.h"

#include "core/build_settings.h"
#include "frontend/ParentGate.h"
#include "platform/device/device.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace bb {

sharetext::sharetext()
    : subject(build::kGameFullName),
      body(std::string(build::kShareBody) + build::kStoreDetailsLink + build::kPackageName) {}

void sharetext::reflect(ClassBuilder<sharetext>& c) {
    c.field("subject", &sharetext::subject).field("body", &sharetext::body).op("shareText", &sharetext::shareText);
}

void sharetext::shareText() {
    Ref<sharetext> self(this);
    ParentGate::ask(engine(), [self] {
        if (!self) return;
        // The platform has no share sheet here: the message, subject first, goes to
        // the clipboard for the grown-up to paste where they like.
        const std::string message = self->subject + "\n" + self->body;
        Trace::event("share", {{"type", "text/plain"}, {"subject", self->subject}, {"text", self->body}});
        const bool copied = copyToClipboard(self->engine(), message);
        if (ParentGate* gate = ParentGate::of(self->engine()))
            gate->say(copied ? "Copied to the clipboard" : "No clipboard here: " + self->body);
        if (copied) logf("share: the message is on the clipboard");
        else logf("share: no clipboard here; the message is in the trace");
    });
}

}  // namespace bb
