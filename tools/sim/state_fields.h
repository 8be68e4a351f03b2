#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "game/game_state.h"

// The integer fields of GameState by name, in the order they are declared, for the
// scenario runner's `set` and `dump`.
struct StateField {
  std::string_view name;
  std::int32_t GameState::*member;
};

std::span<const StateField> StateFields();
// Null when no integer field has that name.
const StateField* FindStateField(std::string_view name);

// The fields of one invader record, in declaration order.
struct InvaderField {
  std::string_view name;
  std::int32_t Invader::*member;
};

std::span<const InvaderField> InvaderFields();
const InvaderField* FindInvaderField(std::string_view name);

// The fields of one bomb record, in declaration order.
struct BombField {
  std::string_view name;
  std::int32_t Bomb::*member;
};

std::span<const BombField> BombFields();
const BombField* FindBombField(std::string_view name);
