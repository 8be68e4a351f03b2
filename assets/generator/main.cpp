// quendrix-assetgen OUTDIR REGULAR.ttf BOLD.ttf: draws the game's pictures and synthesises
// its sounds, and writes each as a BMP or WAV file, the whole block of them end to end
// (asset_block.bin), a contact sheet of the pictures (contact_sheet.png), and the glyphs
// of the program's text rendered from the two fonts (glyph_table.bin). Every run writes
// the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/asset_block.h"
#include "bmp_file.h"
#include "contact_sheet.h"
#include "glyph_baker.h"
#include "pictures.h"
#include "sounds.h"
#include "wav_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kListChunkBytes = 90;  // the invader-hit sound's trailing "LIST" chunk

struct NamedFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  const fs::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  // Renamed into place only when complete, so an interrupted run never leaves a block that
  // looks up to date.
  std::error_code ec;
  fs::rename(part, path, ec);
  return !ec;
}

// The banner's row padding is left non-zero, as the editor that saved such files did; it is
// never shown.
std::uint8_t BannerPadding(int row, int i) { return static_cast<std::uint8_t>(0x41 + (row * 7 + i) % 23); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s OUTDIR REGULAR.ttf BOLD.ttf\n", argv[0]);
    return 2;
  }
  const fs::path outDir = argv[1];
  std::error_code ec;
  fs::create_directories(outDir, ec);

  const BmpForm kSprite{};  // 2834 pixels a metre, image size 0, two trailing zeros
  BmpForm banner = kSprite;
  banner.padding = BannerPadding;
  // The shot and the bomb came from a different editor: other resolutions, and the shot
  // has its image size filled in and no trailing bytes.
  const BmpForm kShotForm{3780, 168, 0, nullptr};
  const BmpForm kBombForm{3779, 0, 2, nullptr};

  const Picture cannon = DrawCannon(), gameOver = DrawGameOverBanner();
  const Picture ship[3] = {DrawShip(0), DrawShip(1), DrawShip(2)};
  const Picture top[2] = {DrawInvaderTop(0), DrawInvaderTop(1)};
  const Picture mid[2] = {DrawInvaderMid(0), DrawInvaderMid(1)};
  const Picture low[2] = {DrawInvaderLow(0), DrawInvaderLow(1)};
  const Picture shot = DrawShot(), bomb = DrawBomb();

  // In the order the game registers them.
  std::vector<NamedFile> files = {
      {"sprite08_cannon.bmp", EncodeBmp(cannon, kSprite)},
      {"sprite10_game_over.bmp", EncodeBmp(gameOver, banner)},
      {"sprite11_ship0.bmp", EncodeBmp(ship[0], kSprite)},
      {"sprite12_ship1.bmp", EncodeBmp(ship[1], kSprite)},
      {"sprite13_ship2.bmp", EncodeBmp(ship[2], kSprite)},
      {"sprite16_invader_mid0.bmp", EncodeBmp(mid[0], kSprite)},
      {"sprite17_invader_mid1.bmp", EncodeBmp(mid[1], kSprite)},
      {"sprite18_invader_low0.bmp", EncodeBmp(low[0], kSprite)},
      {"sprite19_invader_low1.bmp", EncodeBmp(low[1], kSprite)},
      {"sprite14_invader_top0.bmp", EncodeBmp(top[0], kSprite)},
      {"sprite15_invader_top1.bmp", EncodeBmp(top[1], kSprite)},
      {"sprite20_shot.bmp", EncodeBmp(shot, kShotForm)},
      {"sprite21_bomb.bmp", EncodeBmp(bomb, kBombForm)},
      {"sound1_fire.wav", EncodeWav(SynthFire())},
      {"sound2_player_hit.wav", EncodeWav(SynthPlayerHit())},
      {"sound3_march1.wav", EncodeWav(SynthMarch(0))},
      {"sound4_march2.wav", EncodeWav(SynthMarch(1))},
      {"sound5_march3.wav", EncodeWav(SynthMarch(2))},
      {"sound6_march4.wav", EncodeWav(SynthMarch(3))},
      {"sound7_ship.wav", EncodeWav(SynthShip())},
      {"sound8_invader_hit.wav", EncodeWav(SynthInvaderHit(), InfoListChunk(kListChunkBytes, "Invader hit"))},
  };

  std::vector<std::uint8_t> block;
  for (const NamedFile& f : files) {
    if (!WriteFile(outDir / f.name, f.bytes)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (outDir / f.name).c_str());
      return 1;
    }
    block.insert(block.end(), f.bytes.begin(), f.bytes.end());
  }
  if (files.size() != assets::kFileCount || block.size() != assets::kAssetBlockSize) {
    std::fprintf(stderr, "%s: the block came out %zu bytes long, not %zu\n", argv[0], block.size(),
                 assets::kAssetBlockSize);
    return 1;
  }

  const std::vector<SheetEntry> sheet = {
      {&gameOver, 3, 0},
      {&ship[0], 5, 1}, {&ship[1], 5, 1}, {&ship[2], 5, 1},
      {&top[0], 5, 2}, {&top[1], 5, 2}, {&mid[0], 5, 2}, {&mid[1], 5, 2},
      {&low[0], 5, 3}, {&low[1], 5, 3}, {&cannon, 5, 3},
      {&shot, 8, 3}, {&bomb, 8, 3},
  };
  if (!WriteContactSheet((outDir / "contact_sheet.png").string(), sheet)) {
    std::fprintf(stderr, "%s: cannot write the contact sheet\n", argv[0]);
    return 1;
  }
  std::string fontError;
  const std::vector<std::uint8_t> glyphTable = BakeGlyphTable(argv[2], argv[3], fontError);
  if (glyphTable.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[0], fontError.c_str());
    return 1;
  }
  if (!WriteFile(outDir / "glyph_table.bin", glyphTable)) {
    std::fprintf(stderr, "%s: cannot write the glyph table\n", argv[0]);
    return 1;
  }
  // The block goes last: it is what the build waits for.
  if (!WriteFile(outDir / "asset_block.bin", block)) {
    std::fprintf(stderr, "%s: cannot write the asset block\n", argv[0]);
    return 1;
  }
  return 0;
}
