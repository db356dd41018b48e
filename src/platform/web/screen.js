// The PC's 80x25 screen on a canvas: each cell's character in code page 437
// (kGlyphs, made from the native build's glyph table) in the colours of its
// attribute (kPcColours), the BIOS cursor over it, and over both the rows
// as text, laid on the cells and seen through, for the browser to select,
// copy and find. Line, block and shade characters are drawn as shapes
// (kBoxArms, kBlocks, kShades, by byte), edge to edge, so that frames join
// whatever font the browser has.
//
// Until the canvas first shows the screen, the rows show the first screen
// that vadazud-gen wrote into the page, in its own colours.

// ---- Attributes --------------------------------------------------------------

// Attribute bit 7 gives a bright background when blinking is off. When it is
// on the bit makes the cell blink, which the screen does not show: the cell
// keeps its text, on the dark form of its background.

// The colours a colour adapter gives an attribute (and vadazud-gen's
// first screen, html_image.cpp's Colours, before the script runs).
function ColourStyle(attr, blinking) {
  const background = blinking ? (attr >> 4) & 0x07 : attr >> 4;
  return {fg: kPcColours[attr & 0x0f], bg: kPcColours[background], underline: false};
}

// How a monochrome adapter shows an attribute: normal or bright text on black,
// reverse, underlined or hidden.
function MonoStyle(attr, blinking) {
  const normal = '#aaaaaa', bright = '#ffffff', black = '#000000';
  const foreground = attr & 0x07;
  const background = (attr >> 4) & 0x07;
  if (foreground === 0 && background === 7) {
    return {fg: black, bg: attr & 0x80 && !blinking ? bright : normal, underline: false};
  }
  if (foreground === 0 && background === 0) return {fg: black, bg: black, underline: false};
  return {fg: attr & 0x08 ? bright : normal, bg: black, underline: foreground === 1};
}

// ---- Line characters -----------------------------------------------------------

// Where the lines across one side of a cell lie, in whole pixels from `lo` to
// `hi`: a single line, the outer bounds of a double one, and the gap inside it.
function LinePlaces(lo, hi, thickness) {
  const centre = lo + Math.floor((hi - lo) / 2);
  const single = centre - Math.floor(thickness / 2);
  const outer = centre - Math.floor((3 * thickness) / 2);
  return {
    lo,
    hi,
    single: [single, single + thickness],
    double: [outer, outer + 3 * thickness],
    gap: [outer + thickness, outer + 2 * thickness],
  };
}

// Draws the arms of a box-drawing character. A double arm is a thick band
// with its middle cleared; single arms come last, so that they may cross it.
// Each arm reaches as far into the centre as the lines across it need.
function DrawBox(ctx, arms, x0, y0, x1, y1, thickness, fg, bg) {
  const across = LinePlaces(x0, x1, thickness);  // where vertical lines stand
  const down = LinePlaces(y0, y1, thickness);    // where horizontal lines stand
  const [up, bottom, left, right] = [...arms].map(Number);
  const sides = [
    // weight, vertical, toward the high end, opposite arm, arms across
    {weight: up, vertical: true, high: false, opposite: bottom, across: [left, right]},
    {weight: bottom, vertical: true, high: true, opposite: up, across: [left, right]},
    {weight: left, vertical: false, high: false, opposite: right, across: [up, bottom]},
    {weight: right, vertical: false, high: true, opposite: left, across: [up, bottom]},
  ];

  // The band of an arm between `band` (its width across) and the cell's edge,
  // starting at `reach` along it.
  const fill = (side, band, reach) => {
    const along = side.vertical ? down : across;
    const wide = side.vertical ? across : down;
    const [from, to] = side.high ? [reach, along.hi] : [along.lo, reach];
    const [a, b] = wide[band];
    if (side.vertical)
      ctx.fillRect(a, from, b - a, to - from);
    else
      ctx.fillRect(from, a, to - from, b - a);
  };
  // Where an arm starts along its way: at the near or far side of a line
  // across it, or at the centre.
  const reach = (side, line, far) => {
    const places = (side.vertical ? down : across)[line];
    return side.high === far ? places[0] : places[1];
  };
  const start = (side, band) => {
    if (Math.max(...side.across) < 2) return reach(side, 'single', true);
    if (band === 'gap') return reach(side, 'gap', true);
    if (band === 'single' && side.opposite === 0 && side.across.every((w) => w === 2)) {
      return reach(side, 'gap', false);  // a T on a double line: from its near line
    }
    return reach(side, 'double', true);
  };

  ctx.fillStyle = fg;
  for (const side of sides)
    if (side.weight === 2) fill(side, 'double', start(side, 'double'));
  ctx.fillStyle = bg;
  for (const side of sides)
    if (side.weight === 2) fill(side, 'gap', start(side, 'gap'));
  ctx.fillStyle = fg;
  for (const side of sides)
    if (side.weight === 1) fill(side, 'single', start(side, 'single'));
}

// ---- The screen --------------------------------------------------------------------

class Screen {
  // `element` holds a canvas, the cursor and the rows, their text a line
  // each, so that a selection copies the blank rows too.
  constructor(element) {
    this.element = element;
    this.canvas = element.querySelector('canvas');
    this.cursor = element.querySelector('.cursor');  // the BIOS cursor, over the canvas
    this.text = element.querySelector('.rows');
    this.lines = this.text.textContent.split('\n');  // the rows' text, as shown
    this.rows = null;                                // a text node of each row, once shown
    this.ctx = this.canvas.getContext('2d', {alpha: false});
    this.machine = null;                                     // the PC shown (module.js)
    this.shown = new Int32Array(kRows * kColumns).fill(-1);  // char | attr << 8 | blink << 16 drawn
    this.font = null;                                        // the canvas font that fits a cell
    this.baseline = 0;                                       // its baseline from a cell's top
    // Of every line drawn, the same in every cell, which may be a pixel wider
    // or narrower than the next.
    this.thickness = 1;
    new ResizeObserver((entries) => this.resize(entries[0])).observe(this.canvas);
  }

  // Shows the screen of `machine` (its screen(): page 0 of the active
  // adapter and the cursor); draws only the cells that changed.
  show(machine) {
    if (machine !== this.machine) this.shown.fill(-1);
    this.machine = machine;
    const screen = machine.screen();
    const page = screen.page;
    if (!this.rows) {
      this.rows = this.lines.map(
          (line, row) => document.createTextNode(line + (row < kRows - 1 ? '\n' : '')));
      this.text.replaceChildren(...this.rows);
    }
    for (let row = 0; row < kRows; ++row) {
      let line = '';
      for (let column = 0; column < kColumns; ++column)
        line += kGlyphs[page[row * kRowBytes + column * 2]];
      line = line.replace(/ +$/, '');
      if (line === this.lines[row]) continue;
      this.lines[row] = line;
      this.rows[row].data = line + (row < kRows - 1 ? '\n' : '');
    }
    if (!this.canvas.width) return;  // not laid out yet: resize draws it
    const adapterStyle = screen.monochrome ? MonoStyle : ColourStyle;
    const style = (attr) => adapterStyle(attr, screen.blinking);
    for (let row = 0; row < kRows; ++row) {
      for (let column = 0; column < kColumns; ++column) {
        const at = row * kRowBytes + column * 2;
        const cell = page[at] | (page[at + 1] << 8) | (screen.blinking << 16);
        if (this.shown[row * kColumns + column] === cell) continue;
        this.shown[row * kColumns + column] = cell;
        this.drawCell(row, column, page[at], style(page[at + 1]));
      }
    }
    this.element.style.setProperty(
        '--border', screen.monochrome ? kPcColours[0] : kPcColours[screen.border & 0x0f]);
    this.showCursor(screen, style);
    this.element.classList.add('live');
  }

  // Draws the character `byte` of code page 437 in `style`.
  drawCell(row, column, byte, style) {
    const ctx = this.ctx;
    const x0 = Math.round((column * this.canvas.width) / kColumns);
    const x1 = Math.round(((column + 1) * this.canvas.width) / kColumns);
    const y0 = Math.round((row * this.canvas.height) / kRows);
    const y1 = Math.round(((row + 1) * this.canvas.height) / kRows);
    ctx.fillStyle = style.bg;
    ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
    ctx.fillStyle = style.fg;
    if (kBoxArms[byte]) {
      DrawBox(ctx, kBoxArms[byte], x0, y0, x1, y1, this.thickness, style.fg, style.bg);
    } else if (kBlocks[byte]) {
      const [left, top, width, height] = kBlocks[byte];
      const w = x1 - x0;
      const h = y1 - y0;
      const bx = x0 + Math.round(left * w);
      const by = y0 + Math.round(top * h);
      ctx.fillRect(
          bx, by, x0 + Math.round((left + width) * w) - bx,
          y0 + Math.round((top + height) * h) - by);
    } else if (kShades[byte]) {
      ctx.globalAlpha = kShades[byte];
      ctx.fillRect(x0, y0, x1 - x0, y1 - y0);
      ctx.globalAlpha = 1;
    } else if (kGlyphs[byte].trim()) {  // not a blank
      ctx.font = this.font;
      ctx.fillText(kGlyphs[byte], (x0 + x1) / 2, y0 + this.baseline, x1 - x0);
    }
    if (style.underline) ctx.fillRect(x0, y1 - 2 * this.thickness, x1 - x0, this.thickness);
  }

  // The BIOS cursor: scan lines of a cell of 8 (colour) or 14 (monochrome)
  // lines; the shape's bit 13 hides it.
  showCursor(screen, style) {
    const lines = screen.monochrome ? 14 : 8;
    const first = (screen.cursorShape >> 8) & 0x1f;
    const last = screen.cursorShape & 0x1f;
    const hidden = screen.cursorShape & 0x2000 || first > last || first >= lines;
    const onScreen = screen.cursorRow < kRows && screen.cursorColumn < kColumns;
    this.cursor.hidden = hidden || !onScreen;
    if (this.cursor.hidden) return;
    const attr = screen.page[screen.cursorRow * kRowBytes + screen.cursorColumn * 2 + 1];
    const height = Math.min(last, lines - 1) + 1 - first;
    Object.assign(this.cursor.style, {
      left: `${(screen.cursorColumn * 100) / kColumns}%`,
      top: `${((screen.cursorRow + first / lines) * 100) / kRows}%`,
      width: `${100 / kColumns}%`,
      height: `${((height / lines) * 100) / kRows}%`,
      background: style(attr).fg,
    });
  }

  // A new size: the canvas takes the device's pixels, the font fits a cell,
  // and every cell is drawn again.
  resize(entry) {
    const box = entry.devicePixelContentBoxSize?.[0];
    const width = box ? box.inlineSize : Math.round(entry.contentRect.width * devicePixelRatio);
    const height = box ? box.blockSize : Math.round(entry.contentRect.height * devicePixelRatio);
    if (width === this.canvas.width && height === this.canvas.height) return;
    this.canvas.width = width;
    this.canvas.height = height;
    this.fitFont(width / kColumns, height / kRows);
    this.thickness = Math.max(1, Math.round(width / kColumns / 9));
    this.shown.fill(-1);
    if (this.machine) this.show(this.machine);
  }

  // The font that fits a cell, and its baseline in the cell where the rows'
  // text has it: the font's height centred in the cell's.
  fitFont(cellWidth, cellHeight) {
    const ctx = this.ctx;
    ctx.font = '100px monospace';
    const metrics = ctx.measureText('M');
    const advance = metrics.width / 100;
    const ascent = metrics.fontBoundingBoxAscent / 100 || 0.95;
    const height = ascent + (metrics.fontBoundingBoxDescent / 100 || 0.25);
    const size = Math.max(1, Math.floor(Math.min(cellWidth / advance, cellHeight / height)));
    this.font = `${size}px monospace`;
    this.baseline = (cellHeight - size * height) / 2 + size * ascent;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'alphabetic';
  }
}
