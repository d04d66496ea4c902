// A link that carries a design: the session's text, compressed (deflate)
// and in base64url, in the address's fragment (#session=...), which never
// goes to the server. Opened, the link becomes a new kept design.

const prefix = '#session=';

async function streamed(bytes, stream) {
  const out = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

function base64url(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function bytesOf(text) {
  const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(binary, (c) => c.charCodeAt(0));
}

// The page's address with the session in its fragment.
export async function linkOf(session) {
  const packed = await streamed(new TextEncoder().encode(session), new CompressionStream('deflate-raw'));
  return `${location.origin}${location.pathname}${prefix}${base64url(packed)}`;
}

// The session a link carries, taken off the address; null when it carries
// none, or none that can be read (then said through say).
export async function takeLinkedSession(say) {
  if (!location.hash.startsWith(prefix)) return null;
  const data = location.hash.slice(prefix.length);
  history.replaceState(null, '', location.pathname + location.search);
  try {
    return new TextDecoder('utf-8', { fatal: true })
      .decode(await streamed(bytesOf(data), new DecompressionStream('deflate-raw')));
  } catch (e) {
    say('The link carries no design that can be read (cut short when copied?); a design of this browser opens.');
    return null;
  }
}
