// Replay's pictures of the same keys, and the comparison of a page's
// pixels with them.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const { readPng } = require('./png_pixels.js');

// replay's PNG of program after the keys (a key script or, with
// { file: true }, a keys file).
function replayPicture(run, program, keys, { file = false } = {}) {
  const png = path.join(run.scratch, `${program}.png`);
  execFileSync(run.replay, [program, file ? '--keys-file' : '--keys', keys, '--png', png],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  return readPng(fs.readFileSync(png));
}

// Throws, naming what and the first pixel that differs, unless rgb (RGB
// bytes, row by row) is the picture.
function samePicture(rgb, picture, what) {
  if (picture.width !== 640 || picture.height !== 480) throw new Error(`${what}: replay's PNG is not 640 x 480`);
  if (rgb.length !== picture.rgb.length) throw new Error(`${what}: ${rgb.length / 3} pixels, not 640 x 480`);
  let differing = 0;
  let first = -1;
  for (let i = 0; i < rgb.length; i += 3) {
    if (rgb[i] !== picture.rgb[i] || rgb[i + 1] !== picture.rgb[i + 1] || rgb[i + 2] !== picture.rgb[i + 2]) {
      if (first < 0) first = i / 3;
      differing += 1;
    }
  }
  if (differing > 0) {
    throw new Error(`${what}: ${differing} pixels differ from replay's, the first at ` +
                    `(${first % 640}, ${Math.floor(first / 640)})`);
  }
}

module.exports = { replayPicture, samePicture };
