// The picture's place in the page as the tests check it: a table of where it goes, and
// what a screenshot of the page shows of it.
"use strict";

const { readPng } = require("./png");

// Where the page puts the 640x480 picture, as the README's table of displays gives it: for
// the page in a view of W x H CSS pixels at a ratio of device pixels to CSS pixels, the
// stage that leaves (in device pixels: the view less the help line, or the whole screen in
// full screen) and the picture's rectangle in the stage, with its whole-number scale or
// "smooth" (sharp-bilinear). Whole scales fill at least 85% of the height the picture
// could have; "with the controls" leaves the band of the touch controls beside it.
const kLayouts = [
  // how                  view (CSS)   ratio stage (device) x, y, width, height   scale
  ["in the page", [1280, 800], 1, [1280, 761], [133, 0, 1014, 761], "smooth"],
  ["in the page", [1366, 768], 1, [1366, 729], [197, 0, 972, 729], "smooth"],
  ["in the page", [1280, 450], 1, [1280, 411], [366, 0, 548, 411], "smooth"],
  ["in the page", [390, 844], 1, [390, 763], [0, 235, 390, 292], "smooth"],
  ["in the page", [844, 390], 1, [844, 330], [202, 0, 440, 330], "smooth"],
  ["in the page", [1280, 800], 1.25, [1600, 951], [166, 0, 1268, 951], "smooth"],
  ["in the page", [1366, 768], 1.25, [1708, 911], [247, 0, 1214, 911], "smooth"],
  ["in the page", [1280, 450], 1.25, [1600, 514], [480, 17, 640, 480], 1],
  ["in the page", [390, 844], 1.25, [487, 954], [0, 294, 487, 365], "smooth"],
  ["in the page", [844, 390], 1.25, [1055, 413], [252, 0, 550, 413], "smooth"],
  ["in the page", [1280, 800], 1.5, [1920, 1142], [199, 0, 1522, 1142], "smooth"],
  ["in the page", [1366, 768], 1.5, [2049, 1094], [384, 67, 1280, 960], 2],
  ["in the page", [1280, 450], 1.5, [1920, 617], [549, 0, 822, 617], "smooth"],
  ["in the page", [390, 844], 1.5, [585, 1145], [0, 353, 585, 438], "smooth"],
  ["in the page", [844, 390], 1.5, [1266, 496], [313, 8, 640, 480], 1],
  ["in the page", [1280, 800], 2, [2560, 1522], [320, 41, 1920, 1440], 3],
  ["in the page", [1366, 768], 2, [2732, 1458], [406, 9, 1920, 1440], 3],
  ["in the page", [1280, 450], 2, [2560, 822], [732, 0, 1096, 822], "smooth"],
  ["in the page", [390, 844], 2, [780, 1526], [0, 470, 780, 585], "smooth"],
  ["in the page", [844, 390], 2, [1688, 660], [404, 0, 880, 660], "smooth"],
  ["in the page", [1280, 800], 3, [3840, 2283], [398, 0, 3044, 2283], "smooth"],
  ["in the page", [1366, 768], 3, [4098, 2187], [769, 133, 2560, 1920], 4],
  ["in the page", [1280, 450], 3, [3840, 1233], [1098, 0, 1644, 1233], "smooth"],
  ["in the page", [390, 844], 3, [1170, 2289], [0, 706, 1170, 877], "smooth"],
  ["in the page", [844, 390], 3, [2532, 990], [626, 15, 1280, 960], 2],
  // 2x would fill 80% of the height: sharp-bilinear fills it all instead.
  ["full screen", [1600, 1200], 1, [1600, 1200], [0, 0, 1600, 1200], "smooth"],
  // A phone held sideways: the controls' bands of 492 device pixels at either side.
  ["full screen with the controls", [844, 390], 3, [2532, 1170], [492, 4, 1548, 1161], "smooth"],
  // ... where below them (a band of 264) the picture would be the smaller.
  ["full screen with the controls below", [844, 390], 3, [2532, 1170], [662, 0, 1208, 906], "smooth"],
];

// The table's row for `how` the page shows, a view of [W, H] CSS pixels and a ratio:
// { stage: [w, h], x, y, width, height, scale } (the rectangle in the stage).
function expectedLayout(how, view, ratio) {
  const row = kLayouts.find(([h, v, r]) => h === how && v[0] === view[0] && v[1] === view[1] && r === ratio);
  if (!row) throw new Error(`no expected layout for ${how} ${view.join("x")} at ${ratio}x`);
  const [, , , stage, [x, y, width, height], scale] = row;
  return { stage, x, y, width, height, scale };
}

// Where the play canvas and the stage are, in device pixels of the page's view.
async function placement(page) {
  return page.evaluate(() => {
    const dpr = devicePixelRatio;
    const dev = (r) => ({ x: r.left * dpr, y: r.top * dpr, width: r.width * dpr, height: r.height * dpr });
    const play = document.getElementById("screen");
    return {
      dpr,
      view: { width: Math.round(innerWidth * dpr), height: Math.round(innerHeight * dpr) },
      stage: dev(document.getElementById("stage").getBoundingClientRect()),
      picture: dev(play.getBoundingClientRect()),
      scale: play.dataset.scale,
      pad: document.getElementById("pad").hidden ? null :
        [...document.querySelectorAll("#pad button")].map((b) => dev(b.getBoundingClientRect())),
    };
  });
}

// The page as the screen shows it, in device pixels.
async function screenshot(page) {
  return readPng(Buffer.from(await page.screenshot({ type: "png" })));
}

function pixel(img, x, y) {
  const j = (y * img.width + x) * 4;
  return (img.rgba[j] << 16) | (img.rgba[j + 1] << 8) | img.rgba[j + 2];
}

// Whole-pixel crispness: over the picture at (x, y), every k x k block of device pixels
// one colour. Returns the first block that is not, or null.
function unevenBlock(img, x, y, k, columns, rows) {
  for (let by = 0; by < rows; ++by) {
    for (let bx = 0; bx < columns; ++bx) {
      const first = pixel(img, x + bx * k, y + by * k);
      for (let dy = 0; dy < k; ++dy)
        for (let dx = 0; dx < k; ++dx)
          if (pixel(img, x + bx * k + dx, y + by * k + dy) !== first) return `${bx},${by}`;
    }
  }
  return null;
}

// Lit device pixels in the part of the screenshot where the picture's rows from y0 to y1
// and columns from x0 to x1 are shown (the score line's texts are light on black).
function litIn(img, picture, x0, x1, y0, y1) {
  const sx = picture.width / 640, sy = picture.height / 480;
  let lit = 0;
  for (let y = Math.floor(picture.y + y0 * sy); y < Math.ceil(picture.y + y1 * sy); ++y) {
    for (let x = Math.floor(picture.x + x0 * sx); x < Math.ceil(picture.x + x1 * sx); ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const p = pixel(img, x, y);
      if (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) > 200) ++lit;
    }
  }
  return lit;
}

function overlaps(a, b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

module.exports = { expectedLayout, placement, screenshot, unevenBlock, litIn, overlaps };
