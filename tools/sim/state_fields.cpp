#include "tools/sim/state_fields.h"

namespace {
#define QX_FIELD(name) StateField{#name, &GameState::name}
// Declaration order of game/game_state.h; the dump's key order follows it.
constexpr StateField kStateFields[] = {
    QX_FIELD(score),        QX_FIELD(hiScore),    QX_FIELD(playerX),      QX_FIELD(playerY),
    QX_FIELD(shotActive),   QX_FIELD(shotX),      QX_FIELD(shotY),        QX_FIELD(gameOver),
    QX_FIELD(kills),        QX_FIELD(marchDir),   QX_FIELD(marchDelay),   QX_FIELD(marchTick),
    QX_FIELD(dropDistance), QX_FIELD(dropPending), QX_FIELD(animDelay),   QX_FIELD(animTick),
    QX_FIELD(invaderFrame), QX_FIELD(bombOdds),   QX_FIELD(shipActive),   QX_FIELD(shipX),
    QX_FIELD(shipFrame),    QX_FIELD(useKeys),    QX_FIELD(useAudio),     QX_FIELD(useWin),
    QX_FIELD(done),         QX_FIELD(lastEvent),  QX_FIELD(cursorX),      QX_FIELD(cursorY),
    QX_FIELD(row),          QX_FIELD(column),     QX_FIELD(rowType),      QX_FIELD(rowPoints),
};
#undef QX_FIELD

constexpr InvaderField kInvaderFields[] = {
    {"x", &Invader::x},         {"y", &Invader::y},           {"dead", &Invader::dead},
    {"image", &Invader::image}, {"points", &Invader::points},
};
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
