// Every GameState field by name, in declaration order, for the simulator's dump and expect
// lines.
#include "tools/sim/state_fields.h"

#include <string>

namespace {
// From the lists in game/game_state.h, so the dump's key order is the declaration order.
#define QX_STATE_FIELD(name) StateField{#name, &GameState::name},
constexpr StateField kStateFields[] = {QX_GAME_STATE_FIELDS(QX_STATE_FIELD)};
#undef QX_STATE_FIELD

// GameState must hold nothing but the listed integers and its four other members: a
// field declared outside the list would be missing from dump, set and expect.
#define QX_MIRROR_FIELD(name) std::int32_t name;
struct ListedMembersOnly {
  QX_GAME_STATE_FIELDS(QX_MIRROR_FIELD)
  std::string gameTitle;
  WindowHandle windowHandle;
  RecordList<Invader> invaders;
  RecordList<Bomb> bombs;
};
struct ListedInvaderOnly {
  QX_INVADER_FIELDS(QX_MIRROR_FIELD)
};
struct ListedBombOnly {
  QX_BOMB_FIELDS(QX_MIRROR_FIELD)
};
#undef QX_MIRROR_FIELD
static_assert(sizeof(GameState) == sizeof(ListedMembersOnly),
              "a GameState field is not in QX_GAME_STATE_FIELDS");
static_assert(sizeof(Invader) == sizeof(ListedInvaderOnly),
              "an Invader field is not in QX_INVADER_FIELDS");
static_assert(sizeof(Bomb) == sizeof(ListedBombOnly), "a Bomb field is not in QX_BOMB_FIELDS");

// The same for GameState by count, which padding cannot hide (the records are all
// integers and have none): a structured binding must name every member, so a member added
// outside the list ("decomposes into N elements") stops the build here.
#define QX_BINDING(name) name##_,
[[maybe_unused]] void EveryMemberIsListed(GameState& g) {
  [[maybe_unused]] auto& [QX_GAME_STATE_FIELDS(QX_BINDING) title, window, invaders, bombs] = g;
}
#undef QX_BINDING

#define QX_INVADER_FIELD(name) InvaderField{#name, &Invader::name},
constexpr InvaderField kInvaderFields[] = {QX_INVADER_FIELDS(QX_INVADER_FIELD)};
#undef QX_INVADER_FIELD

#define QX_BOMB_FIELD(name) BombField{#name, &Bomb::name},
constexpr BombField kBombFields[] = {QX_BOMB_FIELDS(QX_BOMB_FIELD)};
#undef QX_BOMB_FIELD
}  // namespace

std::span<const StateField> StateFields() { return kStateFields; }

const StateField* FindStateField(std::string_view name) {
  for (const auto& f : kStateFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::span<const InvaderField> InvaderFields() { return kInvaderFields; }

const InvaderField* FindInvaderField(std::string_view name) {
  for (const auto& f : kInvaderFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

std::span<const BombField> BombFields() { return kBombFields; }

const BombField* FindBombField(std::string_view name) {
  for (const auto& f : kBombFields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}
