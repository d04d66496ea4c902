// The designer page's poster, away from the page: render's density method
// built for the browser (poster.js) makes the picture here, and the worker
// hands back a PNG of it. Messages to the page: { progress: 0..1 },
// { coloured: true } once the points are in, then { png: Blob } or
// { problem: 'why' }. One poster a worker: the page ends it afterwards,
// which gives back the grid's memory.
'use strict';
importScripts('poster.js');

// ifs: the design's IFS file, its bytes.
async function makePoster({ ifs, width, height, points, seed }) {
  const module = await makePosterModule({
    progress(done, total) {
      postMessage({ progress: done / total });
    },
  });
  // The file's bytes as they are, ended by a zero.
  const text = module._malloc(ifs.length + 1);
  module.HEAPU8.set(ifs, text);
  module.HEAPU8[text + ifs.length] = 0;
  const at = module._web_poster(text, width, height, points, seed);
  module._free(text);
  if (at === 0) return { problem: module.UTF8ToString(module._web_poster_problem()) };
  postMessage({ coloured: true });
  const rgba = new Uint8ClampedArray(module.HEAPU8.buffer, at, width * height * 4);
  const canvas = new OffscreenCanvas(width, height);
  canvas.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
  return { png: await canvas.convertToBlob({ type: 'image/png' }) };
}

self.onmessage = (event) => {
  makePoster(event.data).then(postMessage, (error) => postMessage({ problem: String(error.message || error) }));
};
