// Registration of the game's behaviour scripts, one function per subsystem folder.
#pragma once

namespace bb {
// Registers the engine's classes and every script class of the game (idempotent).
void registerGameClasses();
}  // namespace bb
