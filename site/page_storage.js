// The browser's storage as the pages use it: a name's text, or null when
// there is none or the browser keeps nothing here; a write says whether it
// was kept (false when the storage is full or refused).

function read(storage, name) {
  try {
    return storage.getItem(name);
  } catch (e) {
    return null;
  }
}

function write(storage, name, value) {
  try {
    if (value === null) {
      storage.removeItem(name);
    } else {
      storage.setItem(name, value);
    }
    return true;
  } catch (e) {
    return false;
  }
}

export const stored = (name) => read(localStorage, name);
export const store = (name, value) => write(localStorage, name, value);
export const tabStored = (name) => read(sessionStorage, name);
export const tabStore = (name, value) => write(sessionStorage, name, value);

// The names stored that match pattern.
export function storedNames(pattern) {
  try {
    return Object.keys(localStorage).filter((name) => pattern.test(name));
  } catch (e) {
    return [];
  }
}
