// The list of designs kept in this browser, on the designer's page: newest
// first, each with a thumbnail of its editing view and its parts, the one
// of this tab and those open in other tabs marked; Open, Rename and Delete.
import { button } from './page_run.js';
import {
  deleteDesign, designsByAge, onDesignsChanged, openDesign, openInOtherTabs, tellDesignsChanged,
  updateDesign,
} from './page_designs.js';

const list = document.getElementById('design-list');
let here = null;  // this tab's design
let nothingToKeep = () => false;  // whether the design here is not worth keeping when left

function control(text, title, action) {
  const element = document.createElement('button');
  element.type = 'button';
  element.textContent = text;
  element.title = title;
  element.addEventListener('click', action);
  return element;
}

function when(ms) {
  return new Date(ms).toLocaleString(undefined, { dateStyle: 'medium', timeStyle: 'short' });
}

async function showList() {
  const elsewhere = await openInOtherTabs();
  const items = designsByAge().map((design) => {
    const item = document.createElement('li');
    item.dataset.design = design.id;
    const picture = document.createElement('img');
    picture.alt = '';
    picture.width = 160;
    picture.height = 120;
    if (design.thumbnail) picture.src = design.thumbnail;
    const name = document.createElement('strong');
    name.textContent = design.name;
    const about = document.createElement('span');
    about.className = 'about';
    const parts = design.parts === null ? '' : `${design.parts} part${design.parts === 1 ? '' : 's'}, `;
    const where = design.id === here ? ' · open here' : elsewhere.has(design.id) ? ' · open in another tab' : '';
    about.textContent = `${parts}${when(design.updated)}${where}`;
    item.dataset.where = design.id === here ? 'here' : elsewhere.has(design.id) ? 'elsewhere' : '';
    const actions = document.createElement('span');
    actions.className = 'actions';
    if (design.id !== here) {
      actions.append(control('Open', elsewhere.has(design.id) ? 'Read-only, or take it over' : 'Go on with it here',
                             () => leaveFor(design.id)));
    }
    actions.append(control('Rename', 'Give it a name', () => {
      const name = prompt('The design\'s name:', design.name);
      if (name === null || name.trim() === '') return;
      updateDesign(design.id, { name: name.trim() });
      tellDesignsChanged();
    }));
    if (design.id !== here && !elsewhere.has(design.id)) {
      actions.append(control('Delete', 'Delete it from this browser', () => {
        if (!confirm(`Delete "${design.name}" from this browser? Its session goes, unless downloaded first.`)) return;
        deleteDesign(design.id);
        tellDesignsChanged();
      }));
    }
    item.append(picture, name, about, actions);
    return item;
  });
  list.replaceChildren(...items);
}

// This tab's design is now id (a design file opened here started it).
export function showDesignHere(id) {
  here = id;
  showList();
}

// Leaving the design here for another (null: a new one), a design that
// holds nothing of its own (no key changed it) is not kept, as the desktop
// keeps no such session.
function leaveFor(id) {
  if (here !== null && nothingToKeep()) deleteDesign(here);
  openDesign(id);
}

// The list for this tab's design id; leftEmpty() says whether it holds
// nothing to keep when the tab leaves it.
export function startDesignList(id, leftEmpty) {
  here = id;
  nothingToKeep = leftEmpty;
  button('new-design', () => leaveFor(null));
  onDesignsChanged(showList);
  // Another tab's changes show when this one is looked at again.
  document.addEventListener('visibilitychange', () => { if (!document.hidden) showList(); });
  tellDesignsChanged();
}
