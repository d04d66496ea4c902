// Poster: the design as render's density method draws it at 1920 x 1440,
// the picture `arboria-render --size 1920x1440 --points 69120000` makes of
// the design's IFS file, made by the same code built for the browser in a
// Web Worker (poster_worker.js), so that the page and the designer go on
// meanwhile. The progress bar beside the button follows the points; the
// PNG is downloaded as NAME-poster.png.
export const poster = {
  width: 1920, height: 1440,
  // render's own default for the size, 25 a pixel: a few seconds in a browser.
  points: 1920 * 1440 * 25,
  seed: 1,
};

const bar = () => document.getElementById('poster-progress');
let making = null;  // the worker of the poster under way

// file: { name, ifs } as Download IFS writes it; the page's say, tell and download.
export function makePoster(file, { say, tell, download }) {
  if (making) return;  // one at a time: it takes a few hundred MB
  const button = document.getElementById('poster');
  const progress = bar();
  const worker = new Worker('poster_worker.js');
  making = worker;
  button.disabled = true;
  progress.hidden = false;
  progress.value = 0;
  say('Making the poster…');
  const end = () => {
    worker.terminate();
    making = null;
    button.disabled = false;
    progress.hidden = true;
  };
  worker.onmessage = ({ data }) => {
    if (data.progress !== undefined) {
      progress.value = data.progress;
      say(`Making the poster: ${Math.floor(data.progress * 100)}% of its points…`);
    } else if (data.coloured) {
      say('Making the poster: writing the PNG…');
    } else if (data.png) {
      end();
      download(data.png, `${file.name}-poster.png`);
      say(`The poster is downloaded: ${poster.width} × ${poster.height}, as ${file.name}-poster.png.`);
    } else {
      end();
      tell(`No poster: ${data.problem}.`);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    end();
    tell(`No poster: this browser could not make it (${event.message || 'its worker failed'}).`);
  };
  worker.postMessage({ ifs: file.ifs, ...poster });
}
