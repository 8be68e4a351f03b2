// The simulator built for Node against the Linux one: the same scenario gives the same
// bytes on standard output and standard error, the same exit code and the same files.
"use strict";

const assert = require("node:assert/strict");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// Runs one simulator in a folder of its own, so that the files a scenario writes (its
// shots) can be compared afterwards.
function runSim(command, args, input) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "qx-sim-"));
  // The screenshot scenario writes into docs/, as from the repository's root.
  fs.mkdirSync(path.join(dir, "docs"));
  try {
    const r = spawnSync(command[0], [...command.slice(1), ...args], {
      cwd: dir,
      input: input ?? "",
      maxBuffer: 256 * 1024 * 1024,
    });
    if (r.error) throw r.error;
    const files = {};
    for (const name of fs.readdirSync(dir, { recursive: true }).sort()) {
      const file = path.join(dir, name);
      if (fs.statSync(file).isFile()) files[name] = fs.readFileSync(file);
    }
    return { status: r.status, stdout: r.stdout, stderr: r.stderr, files };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

function assertSame(what, desktop, node) {
  assert.equal(node.status, desktop.status, `${what}: exit code`);
  assert.ok(node.stdout.equals(desktop.stdout),
    `${what}: standard output differs\n--- Linux\n${desktop.stdout.toString().slice(0, 2000)}` +
    `\n--- Node\n${node.stdout.toString().slice(0, 2000)}`);
  assert.equal(node.stderr.toString(), desktop.stderr.toString(), `${what}: standard error`);
  assert.deepEqual(Object.keys(node.files), Object.keys(desktop.files), `${what}: files written`);
  for (const name of Object.keys(desktop.files))
    assert.ok(node.files[name].equals(desktop.files[name]), `${what}: ${name} differs`);
}

// One scenario file on both simulators: the same bytes, every expectation holding (an exit
// code of 0 and nothing on standard error), and a pinned game's output (NAME.dump beside
// the file) the kept file's, byte for byte.
function checkScenario(file, desktop, node) {
  assertSame(file, desktop, node);
  assert.equal(node.status, 0, `${file}: expectations failed\n${node.stderr.toString()}`);
  assert.equal(node.stderr.length, 0, `${file}: ${node.stderr.toString()}`);
  const pinned = file.replace(/\.scn$/, ".dump");
  if (fs.existsSync(pinned))
    assert.ok(node.stdout.equals(fs.readFileSync(pinned)), `${file}: output differs from ${pinned}`);
}

// Every scenario file of the project, by absolute path (its name appears in error lines):
// the files of tests/scenarios/, as the desktop and Windows builds take them, and the
// screenshot's.
function scenarioFiles(root) {
  const found = [];
  for (const dir of ["tests/scenarios", "tools/sim"]) {
    for (const name of fs.readdirSync(path.join(root, dir)).sort())
      if (name.endsWith(".scn")) found.push(path.join(root, dir, name));
  }
  return found;
}

// Scenarios read from standard input, for the paths no file takes: errors and shots.
const kInlineScenarios = [
  ["an unknown command", "frobnicate 3\n"],
  ["a bad number", "run 0x\n"],
  ["a setting after the game is in use", "run 1\ndepth 32\n"],
  ["an unknown field", "set noSuchField 1\n"],
  ["a shot at 32 bits after play", "depth 32\nrng seed 7\npress Space\nrun 90\nshot at32.png\ndump\n"],
  ["a shot without sound", "audio off\nhiscore 990\npress Left\nrun 40\nshot quiet.png\ndump\n"],
  ["a shot into a missing folder", "run 1\nshot no/such/folder/x.png\n"],
];

module.exports = { runSim, assertSame, checkScenario, scenarioFiles, kInlineScenarios };
