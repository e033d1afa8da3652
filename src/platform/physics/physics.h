// Physics for scripts: colliders, rigid bodies, the character controller, 2D bodies
// and the world's queries. See docs/physics.md.
#pragma once
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
