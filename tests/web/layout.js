// The picture's place in the page as the tests check it: the layout rule restated on its
// own (whole device pixels per game pixel where they fill at least 85% of the height the
// picture could have with its aspect kept, else the largest that fits, smooth), and what
// a screenshot of the page shows of it.
"use strict";

const { readPng } = require("./png");

const kMinWholeShare = 85;

// The rule, for a picture of pw x ph on sw x sh device pixels.
function expectedLayout(pw, ph, sw, sh) {
  let fitW = sw, fitH = sh;
  if (sw * ph >= sh * pw) fitW = Math.floor(sh * pw / ph);
  else fitH = Math.floor(sw * ph / pw);
  const whole = Math.min(Math.floor(sw / pw), Math.floor(sh / ph));
  let l;
  if (whole >= 1 && whole * ph * 100 >= kMinWholeShare * fitH)
    l = { width: whole * pw, height: whole * ph, scale: whole, smooth: false };
  else
    l = { width: fitW, height: fitH, smooth: true };
  l.x = Math.floor((sw - l.width) / 2);
  l.y = Math.floor((sh - l.height) / 2);
  return l;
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
