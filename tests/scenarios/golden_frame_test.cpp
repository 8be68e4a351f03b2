// The golden-frame check itself: qx_golden_frame run on a kept scenario against copies of
// its golden PNG with pixels changed must fail and name the scenario, the depth and the
// first differing pixel in reading order; the rewrite switch must put the true frame back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assets/png_file/png_file.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be read gives a picture with empty rgb, which the tests assert against before
// they touch pixels.
RgbPicture ReadPng(const fs::path& path) {
  RgbPicture p;
  if (!ReadPngFile(path.string(), p)) p.rgb.clear();
  return p;
}

// Returns void because ASSERT_TRUE needs that. A failed write is recorded as a fatal failure, but
// it leaves this helper and not the calling test.
void WritePng(const fs::path& path, const RgbPicture& p) {
  std::string error;
  ASSERT_TRUE(WritePngFile(path.string(), static_cast<int>(p.width), static_cast<int>(p.height), 3,
                           p.rgb.data(), error))
      << error;
}

std::string Rgb(const std::uint8_t* p) {
  return "rgb(" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) +
         ")";
}

struct Outcome {
  // Stays -1 when the pipe could not be opened, and is also -1 when the command did not exit
  // normally, so it cannot be mistaken for an exit code.
  int code = -1;
  std::string output;  // standard output and error together
};

const fs::path kFireScenario = fs::path(QX_SOURCE_DIR) / "tests/scenarios/fire.scn";

// `environment` is put before the command, e.g. "QX_UPDATE_GOLDEN=1".
Outcome RunGoldenFrame(const std::string& depth, const fs::path& golden,
                       const std::string& environment = "",
                       const fs::path& scenario = kFireScenario) {
  // With an empty environment, env simply runs the program. The final redirection sends standard
  // error into the same pipe, since popen reads standard output alone.
  const std::string command = "env " + environment + " '" QX_GOLDEN_FRAME "' '" +
                              scenario.string() + "' " + depth + " '" + golden.string() +
                              "' 2>&1";
  Outcome o;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return o;
  std::array<char, 512> buffer{};
  // Reads until fread returns 0 at the end of the output. Draining the pipe before pclose keeps a
  // child with much to say from blocking on a full pipe while the test waits for it.
  while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) {
    o.output.append(buffer.data(), n);
  }
  const int status = pclose(pipe);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

fs::path Golden(const std::string& depth) {
  return fs::path(QX_SOURCE_DIR) / "tests/golden" / ("fire." + depth + ".png");
}

struct ChangedPixels {
  const char* what;
  std::vector<std::pair<unsigned, unsigned>> changed;  // (x, y), any order
  // Written out by hand for each case and not computed from the list, so the test does not repeat
  // the search it is checking.
  std::pair<unsigned, unsigned> first;                 // the one to be named
};

class GoldenFrameCheck : public ::testing::TestWithParam<const char*> {
 protected:
  TempDir dir{"qx-golden"};
};

TEST_P(GoldenFrameCheck, NamesTheScenarioTheDepthAndTheFirstDifferingPixel) {
  const std::string depth = GetParam();
  const RgbPicture kept = ReadPng(Golden(depth));
  ASSERT_EQ(kept.width, 640u);
  ASSERT_EQ(kept.height, 480u);
  ASSERT_FALSE(kept.rgb.empty());

  // Reading order goes by row first: (300, 200) comes before (10, 201) although its x is larger,
  // and within row 100 the pixel at x 4 comes before the one at x 600.
  const ChangedPixels cases[] = {
      {"the top-left corner", {{0, 0}}, {0, 0}},
      {"the bottom-right corner", {{639, 479}}, {639, 479}},
      {"a lower row further left comes later", {{10, 201}, {300, 200}}, {300, 200}},
      {"the same row: the left one", {{600, 100}, {5, 300}, {4, 100}}, {4, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts again from the kept frame, so the changes of one case do not leak into the next.
    RgbPicture changed = kept;
    for (const auto& [x, y] : c.changed) {
      std::uint8_t* p = changed.At(x, y);
      // 255 - p never equals p, because 255 is odd: 127 becomes 128 and 0 becomes 255. All three
      // channels of the pixel therefore differ.
      for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(255 - p[i]);
    }
    const fs::path copy = dir.path() / ("fire." + depth + ".png");
    WritePng(copy, changed);

    const Outcome o = RunGoldenFrame(depth, copy);
    const auto [x, y] = c.first;
    RgbPicture original = kept;
    const std::string expected = "fire at " + depth + " bits: first differing pixel (" +
                                 std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                 Rgb(original.At(x, y)) + ", " + copy.string() + " has " +
                                 Rgb(changed.At(x, y)) + "\n";
    EXPECT_EQ(o.code, 1) << o.output;
    // Compares the whole output, so a second report or a stray line fails too. The colour after
    // "is" comes from the fresh shot, which should equal the kept frame, and the one after "has"
    // from the altered copy.
    EXPECT_EQ(o.output, expected);
  }
}

TEST_P(GoldenFrameCheck, TheRewriteSwitchPutsTheTrueFrameBack) {
  const std::string depth = GetParam();
  const RgbPicture kept = ReadPng(Golden(depth));
  ASSERT_FALSE(kept.rgb.empty());
  RgbPicture spoiled = kept;
  // Flips the middle channel of one pixel, so a check that looked at the first channel alone would
  // miss it.
  spoiled.At(320, 240)[1] ^= 0xFF;
  const fs::path copy = dir.path() / ("fire." + depth + ".png");
  WritePng(copy, spoiled);
  // Shows that the spoiled copy is rejected first; without this, a rewrite that did nothing could
  // not be told from one that worked.
  ASSERT_EQ(RunGoldenFrame(depth, copy).code, 1);

  // Only "1" rewrites: any other value still compares.
  EXPECT_EQ(RunGoldenFrame(depth, copy, "QX_UPDATE_GOLDEN=0").code, 1);
  const Outcome rewrite = RunGoldenFrame(depth, copy, "QX_UPDATE_GOLDEN=1");
  EXPECT_EQ(rewrite.code, 0) << rewrite.output;
  // Compares decoded pixels and not file bytes, so the PNG may be compressed differently.
  EXPECT_EQ(ReadPng(copy).rgb, kept.rgb);
  const Outcome again = RunGoldenFrame(depth, copy);
  EXPECT_EQ(again.code, 0) << again.output;
}

TEST_P(GoldenFrameCheck, AMissingGoldenFailsAndSaysHowToWriteIt) {
  const std::string depth = GetParam();
  const fs::path missing = dir.path() / "none.png";
  const Outcome o = RunGoldenFrame(depth, missing);
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.output.find("fire at " + depth + " bits: no golden frame " + missing.string()),
            std::string::npos)
      << o.output;
  EXPECT_NE(o.output.find("QX_UPDATE_GOLDEN=1"), std::string::npos) << o.output;
  // The failed comparison must not create the golden file; that is left to the rewrite switch.
  EXPECT_FALSE(fs::exists(missing));
}

TEST_P(GoldenFrameCheck, TheOtherDepthsFrameDoesNotPass) {
  // The two depths differ in their colours' low bits: each depth really is compared with
  // its own golden frame.
  const std::string depth = GetParam();
  const std::string other = depth == "16" ? "32" : "16";
  const Outcome o = RunGoldenFrame(depth, Golden(other));
  EXPECT_EQ(o.code, 1) << o.output;
  // The message names the depth that was asked for, not the one the golden file was made at.
  EXPECT_NE(o.output.find("fire at " + depth + " bits: first differing pixel"), std::string::npos)
      << o.output;
}

TEST_P(GoldenFrameCheck, AScenarioWithADepthOfItsOwnIsRefused) {
  // Else its line would override the depth under check, and both frames would show one.
  const std::string depth = GetParam();
  const fs::path scenario = dir.path() / "own_depth.scn";
  // The depth line is indented and carries a comment, so it is found by its parsed first word and
  // not by the raw start of the line. It is the third line, hence the 3 in the message.
  WriteBytes(scenario, "# a scenario\nrun 1\n  depth 32 # its own\nrun 1\n");
  const Outcome o = RunGoldenFrame(depth, Golden(depth), "", scenario);
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.output, scenario.string() +
                          ":3: a golden-frame scenario takes its depth from the check, not a "
                          "line\n");
}

// The depths are strings because they go straight into the command line and the golden file names.
INSTANTIATE_TEST_SUITE_P(Depths, GoldenFrameCheck, ::testing::Values("16", "32"));

}  // namespace
