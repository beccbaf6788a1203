/* Script fields declared once: a list macro names each field with its type (and, for runtime
   state, its starting value), and the macros below make the members, the binding and the reset.

   Scene fields (filled by the scene file; an optional third entry is the list's minimum count):

     #define COLA_SCENE_FIELDS(X)            \
       X(GameObject*, bottle)                \
       X(std::vector<GameObject*>, mentos, 4)
     TL_SCENE_FIELDS(COLA_SCENE_FIELDS)    // members + void BindSceneFields(FieldBinder&)

   Runtime state (bound too, so the state dump shows it; put back to its starting value by
   ResetState(), which the script's Start calls):

     #define COLA_STATE(X)      \
       X(bool, isBottle, true)  \
       X(Vec3, target, {0, 1, 0})
     TL_STATE(COLA_STATE)                  // members + BindState(FieldBinder&) + ResetState()

   A field's note goes in a block comment before the line's backslash. The script's Bind calls
   BindSceneFields(b) and BindState(b), in any order: the loader and the dump find fields by name. */
#pragma once

#include "platform/scene/script.h"

#define TL_SCENE_FIELD_DECLARE(type, name, ...) type name{};
#define TL_SCENE_FIELD_BIND(type, name, ...) b.Field(#name, name __VA_OPT__(, ) __VA_ARGS__);
#define TL_SCENE_FIELDS(LIST)                       \
  LIST(TL_SCENE_FIELD_DECLARE)                      \
  void BindSceneFields(::tl::FieldBinder& b) {      \
    LIST(TL_SCENE_FIELD_BIND)                       \
  }

#define TL_STATE_DECLARE(type, name, ...) type name = __VA_ARGS__;
#define TL_STATE_BIND(type, name, ...) b.Field(#name, name);
#define TL_STATE_RESET(type, name, ...) name = __VA_ARGS__;
#define TL_STATE(LIST)                    \
  LIST(TL_STATE_DECLARE)                  \
  void BindState(::tl::FieldBinder& b) {  \
    LIST(TL_STATE_BIND)                   \
  }                                       \
  void ResetState() { LIST(TL_STATE_RESET) }
