// The scenario runner: its commands, its errors and their line numbers, its output.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/kit/baked_text.h"
#include "tools/sim/json_text.h"
#include "tools/sim/scenario_runner.h"

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

class RunnerTest : public ::testing::Test {
 protected:
  // Plays a scenario from memory. The name t.scn has no file behind it; it is the prefix that
  // error reports carry, and the tests below look for it.
  Outcome Run(const std::string& scenario) {
    std::istringstream in(scenario);
    std::ostringstream out, err;
    const int code = RunScenario(in, "t.scn", out, err, *text);
    return {code, out.str(), err.str()};
  }

  // The one dump line that the scenario (ending in `dump`) writes.
  std::string Dump(const std::string& scenario) {
    // The leading line break lets callers leave out the one after their last command. A failed run
    // is recorded, but the output is still returned for the caller's own checks.
    const Outcome o = Run(scenario + "\ndump\n");
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out.find('\n'), o.out.size() - 1) << "one line expected";
    return o.out;
  }

  static bool Has(const std::string& json, const std::string& part) {
    return json.find(part) != std::string::npos;
  }

  // Shared by the runs of one test; GoogleTest builds a new fixture, and so a new painter, for the
  // next test.
  std::unique_ptr<TextPainter> text = MakeGameTextPainter();
};

struct BadLine {
  const char* scenario;
  // Counted from 1 over all lines, including blank lines and comments.
  int line;
  // A part of the message, not the whole of it.
  const char* says;
};

TEST_F(RunnerTest, BadLinesStopTheRunWithTheirLineNumberAndCodeTwo) {
  const BadLine cases[] = {
      {"run 1\nfly 3\n", 2, "unknown command 'fly'"},
      {"run\n", 1, "missing argument"},
      {"run 5 6\n", 1, "extra argument"},
      {"run five\n", 1, "bad number 'five'"},
      {"run -1\n", 1, "out of range"},
      {"run 0x\n", 1, "bad number"},
      {"set nosuch 1\n", 1, "no integer field 'nosuch'"},
      {"set score 2147483648\n", 1, "out of range"},
      {"set score 12abc\n", 1, "bad number"},
      {"set gameTitle 1\n", 1, "no integer field"},
      {"# note\n\ninvader 51 x 3\n", 3, "no invader 51"},
      {"invader 0 x 3\n", 1, "out of range"},
      {"invader 1 colour 3\n", 1, "no invader field 'colour'"},
      {"bomb 1\n", 1, "missing argument"},
      {"depth 24\n", 1, "depth must be 16 or 32"},
      {"run 1\ndepth 32\n", 2, "before the first"},
      {"dump\nhiscore 5\n", 2, "before the first"},
      {"bomb 1 2\naudio off\n", 2, "before the first"},
      {"audio maybe\n", 1, "on or off"},
      {"press Tab\n", 1, "unknown key 'Tab'"},
      {"press 0x100\n", 1, "out of range"},
      {"rng sometimes\n", 1, "rng takes"},
      {"rng seed\n", 1, "missing argument"},
      {"dump now\n", 1, "extra argument"},
      // The argument count comes from the command's row, and the error shows its usage.
      {"set score\n", 1, "missing argument: set FIELD VALUE"},
      {"release Left Right\n", 1, "extra argument: release KEY"},
      {"run 1\ninvader 1 x\n", 2, "missing argument: invader I x|y|dead|image|points VALUE"},
      {"shot\n", 1, "missing argument: shot FILE"},
      {"hiscore 1 2\n", 1, "extra argument: hiscore N"},
      // Blocks: each repeat closed by its own end, the count a number in range.
      {"repeat 2\nrun 1\n", 1, "repeat without its end"},
      {"repeat 2\nrepeat 3\nrun 1\nend\n", 1, "repeat without its end"},
      {"run 1\nend\n", 2, "end without its repeat"},
      {"repeat 1\nend\nend\n", 3, "end without its repeat"},
      {"repeat\nend\n", 1, "missing argument: repeat N"},
      {"repeat 1 2\nend\n", 1, "extra argument: repeat N"},
      {"repeat -1\nend\n", 1, "out of range"},
      {"repeat 1000001\nend\n", 1, "out of range"},
      {"repeat 2\nrun 1\nend now\n", 3, "extra argument: end"},
      {"repeat 2\nrun 1\nfly\nend\n", 3, "unknown command 'fly'"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.scenario);
    EXPECT_EQ(o.code, 2) << c.scenario;
    EXPECT_TRUE(Has(o.err, "t.scn:" + std::to_string(c.line) + ": ")) << c.scenario << o.err;
    EXPECT_TRUE(Has(o.err, c.says)) << c.scenario << " said: " << o.err;
  }
}

TEST_F(RunnerTest, OutputBeforeABadLineIsKeptAndLaterLinesDoNotRun) {
  const Outcome o = Run("dump\nbogus\ndump\n");
  EXPECT_EQ(o.code, 2);
  // One line break means that the first dump was written and the one after the bad line was not.
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1);
}

TEST_F(RunnerTest, ShotThatCannotBeWrittenIsAnOutputFailure) {
  const Outcome o = Run("shot /nonexistent-dir/x.png\n");
  // An output that cannot be written gives 1, which keeps it apart from the 2 of a bad line.
  EXPECT_EQ(o.code, 1);
  EXPECT_TRUE(Has(o.err, "t.scn:1: cannot create /nonexistent-dir/x.png")) << o.err;
}

TEST_F(RunnerTest, RepeatRunsItsLinesThatManyTimesAndNests) {
  struct Case {
    const char* scenario;
    const char* frame;
  };
  // The frame number adds up the runs: the nested case gives 3 * (2 * 5 + 1) + 4 = 37, and a count
  // of 0 skips its block. In the last case Left is held for 2 * 3 = 6 frames at one pixel each, so
  // the player goes from 300 to 294; if that expectation failed, Dump would see an exit code other
  // than 0.
  const Case cases[] = {
      {"repeat 3\nrun 2\nend", "{\"frame\":6,"},
      {"repeat 0\nrun 2\nend\nrun 1", "{\"frame\":1,"},
      {"repeat 3  # outer\nrepeat 2\nrun 5\nend\nrun 1\nend\nrun 4", "{\"frame\":37,"},
      {"repeat 2\r\nrepeat 0\nrun 9\nend\nrun 1\r\nend", "{\"frame\":2,"},
      // Keys pressed in a block stay pressed after it, as anywhere else.
      {"repeat 2\npress Left\nrun 3\nend\nexpect playerX 294", "{\"frame\":6,"},
  };
  for (const auto& c : cases) {
    const std::string json = Dump(c.scenario);
    EXPECT_TRUE(Has(json, c.frame)) << c.scenario << "\n" << json;
  }
}

TEST_F(RunnerTest, CommentsBlanksAndWindowsLineEndsAreIgnored) {
  // The two runs give 2 + 1 = 3 frames. The comment in the last line starts right after the
  // number, with no blank between them.
  const std::string json = Dump("# a scenario\r\n\n   \t\nrun 2   # two frames\r\nrun 1#more");
  EXPECT_TRUE(Has(json, "{\"frame\":3,")) << json;
}

// The state before the first frame is the program's: first values, the options, the
// first wave and its march sound.
TEST_F(RunnerTest, SetUpBeforeTheFirstFrameTakesTheScenariosOptions) {
  // Both options have to come before the first frame or dump; the bad-line cases above show them
  // refused later.
  const std::string json = Dump("hiscore 77\ndepth 32");
  EXPECT_TRUE(Has(json,
                  "{\"frame\":0,\"score\":0,\"hiScore\":77,\"playerX\":300,\"playerY\":420,"
                  "\"shotActive\":0,\"shotX\":0,\"shotY\":0,\"gameOver\":0,\"kills\":0,"
                  "\"marchDir\":1,\"marchDelay\":4,\"marchTick\":0,\"dropDistance\":10,"
                  "\"dropPending\":0,\"animDelay\":20,\"animTick\":0,\"invaderFrame\":0,"
                  "\"bombOdds\":2000,\"shipActive\":0,\"shipX\":0,\"shipFrame\":0,\"useKeys\":0,"
                  "\"useAudio\":1,\"useWin\":0,\"done\":0,"))
      << json;
  // An invader is dumped as x, y, dead, image and points.
  EXPECT_TRUE(Has(json, "\"invaders\":[[50,60,0,14,40],[100,60,0,14,40],")) << json;
  EXPECT_TRUE(Has(json, ",[500,260,0,18,10]],\"bombs\":[],\"sound_calls\":[[\"start\",3,1]],"
                        "\"draws\":[]}"))
      << json;

  std::istringstream in("depth 32\naudio off\nrun 1\n");
  std::ostringstream out;
  ScenarioRunner runner(*text);
  // Execute takes one line at a time. Driving the runner directly gives access to its services and
  // state, which the text of a dump does not show in full.
  for (std::string line; std::getline(in, line);) runner.Execute(line, out);
  EXPECT_EQ(runner.GameServices().screen.depth, 32);
  EXPECT_EQ(runner.State().useAudio, 0);
  // With audio off there is no sound service at all, so the march sound of the set-up is not
  // logged either.
  EXPECT_EQ(runner.GameServices().sounds, nullptr);
  EXPECT_EQ(runner.TakeSoundCallsJson(), "[]");
}

TEST_F(RunnerTest, SoundCallsAreReportedOnceEach) {
  // A dump takes the logged sound calls with it. The first shows the march sound of the set-up,
  // the second just the shot fired since then, and the third nothing, as no frame ran in between.
  const Outcome o = Run("dump\npress Space\nrun 1\ndump\ndump\n");
  std::istringstream lines(o.out);
  std::string first, second, third;
  std::getline(lines, first);
  std::getline(lines, second);
  std::getline(lines, third);
  EXPECT_TRUE(Has(first, "\"sound_calls\":[[\"start\",3,1]]"));
  EXPECT_TRUE(Has(second, "\"sound_calls\":[[\"start\",1,0]]")) << second;
  EXPECT_TRUE(Has(third, "\"sound_calls\":[]"));
}

TEST_F(RunnerTest, SetInvaderAndBombChangeTheGame) {
  // Invaders are numbered from 1, so number 3 is the one between x 100 and x 200, and number 50 is
  // the last in the list. No frame runs, so the dump shows the values exactly as they were set.
  const std::string json =
      Dump("set score 1234\nset marchDir -1\ninvader 3 x 7\ninvader 50 dead 1\nbomb 10 20\nbomb 30 40");
  EXPECT_TRUE(Has(json, "\"score\":1234,")) << json;
  EXPECT_TRUE(Has(json, "\"marchDir\":-1,"));
  EXPECT_TRUE(Has(json, "[100,60,0,14,40],[7,60,0,14,40],[200,60,0,14,40]"));
  EXPECT_TRUE(Has(json, "[500,260,1,18,10]]"));
  EXPECT_TRUE(Has(json, "\"bombs\":[[10,20],[30,40]]"));
}

// Bombs added by the scenario go at the end, also after bombs the invaders dropped, and
// the bomb pass then treats them in that order.
TEST_F(RunnerTest, BombsAreAppendedAfterTheGamesOwn) {
  // A bomb falls 2 pixels a frame. The first goes from 100 to 104 in two frames, and the one added
  // between the frames from 200 to 202 in one. Switching to never keeps the second frame from
  // dropping more bombs, so the scenario's own bomb stays last.
  const std::string json = Dump("bomb 1 100\nrng always\nrun 1\nrng never\nbomb 2 200\nrun 1");
  EXPECT_TRUE(Has(json, "\"bombs\":[[1,104],[75,104],")) << json;
  EXPECT_TRUE(Has(json, ",[2,202]],\"sound_calls\"")) << json;
}

TEST_F(RunnerTest, RandomModesForceOrForbidEveryChance) {
  // No rng line is given here, so this also fixes the default: over 50 frames no bomb falls and no
  // ship appears.
  EXPECT_TRUE(Has(Dump("run 50"), "\"bombs\":[],"));
  EXPECT_TRUE(Has(Dump("run 50"), "\"shipActive\":0,"));
  const std::string always = Dump("rng always\nrun 1");
  EXPECT_TRUE(Has(always, "\"shipActive\":1,\"shipX\":638,")) << always;
  // The same seed must give the same dump to the last character. The run is long so that two
  // different seeds have many chances to drift apart.
  EXPECT_EQ(Dump("rng seed 9\nrun 3000"), Dump("rng seed 9\nrun 3000"));
  EXPECT_NE(Dump("rng seed 9\nrun 3000"), Dump("rng seed 10\nrun 3000"));
}

TEST_F(RunnerTest, KeysByNameOrCode) {
  EXPECT_TRUE(Has(Dump("press Space\nrun 1"), "\"shotActive\":1,"));
  // 0x39 and 57 are the same number, the code of the Space key, so hexadecimal and decimal must
  // both reach the same key.
  EXPECT_TRUE(Has(Dump("press 0x39\nrun 1"), "\"shotActive\":1,"));
  EXPECT_TRUE(Has(Dump("press 57\nrun 1"), "\"shotActive\":1,"));
  // Three frames at one pixel each take the player from 300 to 297, and the three frames after the
  // release must not move it further.
  EXPECT_TRUE(Has(Dump("press Left\nrun 3\nrelease Left\nrun 3"), "\"playerX\":297,"));
  EXPECT_TRUE(Has(Dump("press Right\nrun 2"), "\"playerX\":302,"));
}

TEST_F(RunnerTest, FramesStopOnceTheLoopHasEnded) {
  // The first frame sees Escape pressed and the second sees it released, which ends the loop. The
  // ten frames asked for afterwards do not run, so the count stays at 2.
  const std::string json = Dump("press Escape\nrun 1\nrelease Escape\nrun 1\nrun 10");
  EXPECT_TRUE(Has(json, "{\"frame\":2,")) << json;
  EXPECT_TRUE(Has(json, "\"done\":2,"));
  // The last frame's draws are still there: the frame of the release ran to its end.
  EXPECT_TRUE(Has(json, "[\"text\",10,5,\"High Score: 0\"]"));
}

TEST_F(RunnerTest, DrawsHoldOnlyTheLastFrame) {
  ScenarioRunner runner(*text);
  runner.RunFrames(1);
  const auto one = runner.Trace().draws.size();
  runner.RunFrames(3);
  // If the trace were not cleared for a new frame, four frames would hold four times as many draws
  // as one.
  EXPECT_EQ(runner.Trace().draws.size(), one);
  // Texts, 50 invaders and the cannon.
  EXPECT_EQ(one, 3u + 50u + 1u);
}

TEST(JsonText, EscapesAndConvertsWindows1252) {
  // Quotes and backslashes get a backslash, while control characters, the line break and 0x7F
  // included, are written as four-digit escapes.
  EXPECT_EQ(JsonStringFromCp1252("a\"b\\c\x01\n\x7F"), "\"a\\\"b\\\\c\\u0001\\u000a\\u007f\"");
  // 0x80 and 0x99 are the euro and trade mark signs in Windows-1252, so they become U+20AC and
  // U+2122. 0xA9, 0xE9 and 0xFF keep their number as the code point. All come out as UTF-8.
  EXPECT_EQ(JsonStringFromCp1252("\xA9 \x80\x99\xE9\xFF"), "\"\xC2\xA9 \xE2\x82\xAC\xE2\x84\xA2\xC3\xA9\xC3\xBF\"");
  // 0x81 has no character in Windows-1252; it passes through as U+0081 and is not dropped.
  EXPECT_EQ(JsonStringFromCp1252("\x81"), "\"\xC2\x81\"");
}

// The PNG holds what a player sees: the back buffer widened to 8 bits a channel.
TEST_F(RunnerTest, ShotWritesTheBackBufferAsRgbPng) {
  // Both depths are tried because the back buffer stores its pixels differently, while the PNG
  // must have 8 bits a channel either way.
  for (const int depth : {16, 32}) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("qx_shot_" + std::to_string(depth) + ".png")).string();
    ScenarioRunner runner(*text);
    std::ostringstream out;
    runner.Execute("depth " + std::to_string(depth), out);
    runner.Execute("run 1", out);
    runner.Execute("shot " + path, out);

    png_image image{};
    // libpng's simplified API needs a zeroed structure with the version filled in before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    // Has to be tested before the format is overwritten below: here it still describes the file,
    // afterwards it is the layout we ask for.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    image.format = PNG_FORMAT_RGB;
    // The size macro works from the format just set, so the buffer is allocated after that line:
    // 640 * 480 * 3 bytes.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows, which the index computed below depends on.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    std::remove(path.c_str());

    const BackBuffer& screen = runner.GameServices().screen;
    long lit = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        std::uint8_t r, g, b;
        screen.RgbAt(x, y, r, g, b);
        // Three bytes a pixel, row after row: x 2 in row 1 starts at byte (640 + 2) * 3 = 1926.
        const png_byte* p = &rgb[(static_cast<std::size_t>(y) * 640 + x) * 3];
        ASSERT_EQ(p[0], r) << x << "," << y;
        ASSERT_EQ(p[1], g) << x << "," << y;
        ASSERT_EQ(p[2], b) << x << "," << y;
        // Counts the pixels that are not black. A black picture would match a black back buffer
        // everywhere, so the comparison alone would not show that anything was drawn.
        lit += r | g | b ? 1 : 0;
      }
    }
    EXPECT_GT(lit, 1000) << "the invaders, cannon and texts show";
  }
}

struct ExpectCase {
  const char* scenario;
  // In the order of the reports; a line is listed once for each time it fails.
  std::vector<long> failingLines;
};

TEST_F(RunnerTest, ExpectationsReportWhatDidNotHold) {
  const ExpectCase cases[] = {
      {"run 5\nexpect frame 5\nexpect invader 1 x 51\nexpect count invaders 50\n", {}},
      {"run 5\nexpect frame 6\nexpect invader 1 x 52\nexpect marchTick 0\n", {2, 3}},
      {"bomb 3 4\nexpect bomb 1 y 4\nexpect bomb 1 x 9\nexpect bomb 2 x 3\n", {3, 4}},
      {"run 1\nexpect draw [\"opaque\", 8, 300, 420]\nexpect draw [\"opaque\",8,301,420]\n", {3}},
      {"run 1\nexpect nodraw [\"opaque\",20,0,0]\nexpect nodraw [\"text\",10,5,\"High Score: 0\"]\n",
       {3}},
      {"run 1\nexpect draw [\"text\", 170, 5, \"Quendrix © 2026\"]  # title\n", {}},
      {"expect sounds [[\"start\",3,1]]\nexpect sounds []\nexpect sounds [[\"start\",3,1]]\n", {3}},
      {"expect nosuch 1\nexpect count things 2\n", {1, 2}},
      {"run 1\nbogus\nexpect frame 1\n", {2}},
      // A line in a block reports itself each time it does not hold.
      {"repeat 3\nrun 1\nexpect frame 2\nend\nexpect frame 3\n", {3, 3}},
      {"repeat 2\nrepeat 2\nrun 1\nend\nexpect frame 2\nend\n", {5}},
  };
  for (const auto& c : cases) {
    // Every failure is reported as "t.scn:LINE: ..." on a line of its own.
    const Outcome o = Run(c.scenario);
    std::vector<long> lines;
    std::istringstream err(o.err);
    for (std::string report; std::getline(err, report);) {
      // rfind with position 0 tests for a prefix without searching the rest of the report.
      ASSERT_EQ(report.rfind("t.scn:", 0), 0u) << report;
      // Skips the six characters of the prefix; stol then stops at the colon after the line
      // number.
      lines.push_back(std::stol(report.substr(6)));
    }
    EXPECT_EQ(lines, c.failingLines) << c.scenario;
    // A bad line stops the run with 2; failed expectations let it run on and end with 3.
    const int code = Has(c.scenario, "bogus") ? kScenarioBadLine
                     : c.failingLines.empty() ? kScenarioDone
                                              : kScenarioExpectationFailed;
    EXPECT_EQ(o.code, code) << c.scenario << o.err;
  }
}

// One parser for every command: comments end a line outside JSON strings only, and the
// JSON argument is the rest of the line.
TEST(ScenarioLine, CommentsEndOutsideStringsAndJsonIsTheRestOfTheLine) {
  const ScenarioLine a = ParseScenarioLine("run 3 # three frames");
  // The words are views and own no text, so the line they point into has to outlive them.
  EXPECT_EQ(a.words, (std::vector<std::string_view>{"run", "3"}));
  // The quote after the backslash does not close the string, so both number signs inside it are
  // kept and the comment starts at the last one.
  const ScenarioLine b = ParseScenarioLine("expect draw [\"text\", 1, 2, \"#1 \\\" #\"] # note");
  // The blanks inside the JSON split it into further words, so the exact count does not matter,
  // but the second word must exist before it is read.
  ASSERT_GE(b.words.size(), 2u);
  EXPECT_EQ(b.words[1], "draw");
  // RestAfter counts words from 0, so 1 means everything after draw, with the comment already
  // gone. CompactJson then removes the blanks outside the string.
  EXPECT_EQ(CompactJson(b.RestAfter(1)), "[\"text\",1,2,\"#1 \\\" #\"]");
  EXPECT_TRUE(ParseScenarioLine("   # only a comment").words.empty());
}

}  // namespace
