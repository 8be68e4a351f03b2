// Registration of the embedded images and sounds under the catalogue's numbers.
#include "game/catalogue.h"

#include "assets/asset_block.h"
#include "game/game_state.h"
#include "game/phases.h"
#include "platform/services.h"

static_assert(sizeof(kImageOrder) / sizeof(kImageOrder[0]) == assets::kImageCount);

namespace {
constexpr int kSpriteKind = 0;  // the ordinary drawable image, the only kind used
constexpr int kFirstSound = 1;
}  // namespace

void RegisterAssets(GameState& g, Services& s) {
  // Registration results are not looked at: play goes on as if every one succeeded.
  for (int i = 0; i < assets::kImageCount; ++i) {
    const auto bytes = assets::AssetFileBytes(i);
    RegisterSprite(s, kImageOrder[i], bytes.data(), bytes.size(), kSpriteKind);
  }
  if (g.useAudio == 0) return;
  for (int i = 0; i < assets::kSoundCount; ++i) {
    const auto bytes = assets::AssetFileBytes(assets::kImageCount + i);
    RegisterSound(s, kFirstSound + i, bytes.data(), bytes.size());
  }
}
