// What the browser tests share: the server, the browsers, the game's view through its page
// API, touches, and reading the picture itself.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { inflateSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
export const puppeteer = require('puppeteer-core');
export const source = resolve(here, '..', '..');
export const stepTimeoutMs = 60000;

export function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
export const flag = (name) => process.argv.includes(name);

// ---- results -------------------------------------------------------------------------------

export class Results {
  constructor() {
    this.passes = 0;
    this.failures = 0;
  }
  check(ok, what, detail = '') {
    if (ok) {
      this.passes++;
      console.log(`ok   ${what}`);
    } else {
      this.failures++;
      console.log(`FAIL ${what}${detail ? `: ${detail}` : ''}`);
    }
    return ok;
  }
  fail(e) {
    this.failures++;
    console.log(`FAIL ${e && e.stack ? e.stack : e}`);
  }
  finish() {
    console.log(`${this.passes} passed, ${this.failures} failed`);
    process.exit(this.failures > 0 ? 1 : 0);
  }
}

// ---- the server ----------------------------------------------------------------------------

// serve.py on a free port over the packed folder; resolves with its address. `sent` lists
// every response as the server sent it: { bytes (headers and body), status, encoding, path }.
export function startServer(dir, extra = []) {
  return new Promise((resolveServer, reject) => {
    const server = spawn('python3', [join(source, 'tools', 'web', 'serve.py'), '--dir', dir,
      '--port', '0', '--count', ...extra], { stdio: ['ignore', 'pipe', 'inherit'] });
    const sent = [];
    let text = '';
    let resolved = false;
    server.stdout.on('data', (chunk) => {
      text += chunk;
      let newline;
      while ((newline = text.indexOf('\n')) >= 0) {
        const line = text.slice(0, newline);
        text = text.slice(newline + 1);
        const m = line.match(/^sent (\d+) (\d+) (\S+) (.*)$/);
        if (m) sent.push({ bytes: Number(m[1]), status: Number(m[2]), encoding: m[3], path: m[4] });
        const address = line.match(/serve: (https?:\/\/\S+)/);
        if (address && !resolved) {
          resolved = true;
          resolveServer({ server, url: address[1], sent });
        }
      }
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (status ${code})`)));
  });
}

// ---- browsers ------------------------------------------------------------------------------

// A phone: 393x852 CSS pixels (a Pixel 7 is 393x852 at 2.75).
export function phone(ratio = 2) {
  return { width: 393, height: 852, deviceScaleFactor: ratio, isMobile: true, hasTouch: true };
}

// Headless Chromium with a fresh profile; `webgl: false` switches WebGL off as a blocked GPU
// or hardened settings do.
export async function launchChromium({ ratio = 2, webgl = true, args: more = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'ropewrap-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, ...more];
  if (webgl) args.push('--enable-unsafe-swiftshader');
  else args.push('--disable-webgl', '--disable-3d-apis');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: option('--chromium',
    '/usr/bin/chromium'), headless: true, args, defaultViewport: phone(ratio),
  protocolTimeout: 240000 });
  browser.ropewrapProfile = profile;
  return browser;
}

export async function closeBrowser(browser) {
  await browser.close();
  if (browser.ropewrapProfile) {
    try {
      rmSync(browser.ropewrapProfile, { recursive: true, force: true, maxRetries: 5 });
    } catch (e) {
      console.log(`note: the browser profile ${browser.ropewrapProfile} stays: ${e.message}`);
    }
  }
}

// Debian's Firefox ESR over WebDriver BiDi (headless: no WebGL, so the software path).
export async function launchFirefox({ ratio = 2 } = {}) {
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: option('--firefox',
    '/usr/bin/firefox-esr'), headless: true, defaultViewport: phone(ratio),
  protocolTimeout: 240000, extraPrefsFirefox: { 'dom.w3c_touch_events.enabled': 1 } });
  return browser;
}

export function collectConsole(page, log) {
  page.on('console', (m) => log.push(`[${m.type()}] ${m.text()}`));
  page.on('pageerror', (e) => log.push(`[pageerror] ${e.message}`));
}

// ---- the game's view -----------------------------------------------------------------------

export async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('ropewrap_state', 'string')));
}

export async function frameInfo(page, layoutX = 0, layoutY = 0) {
  return JSON.parse(await page.evaluate((x, y) => Module.ccall('ropewrap_frame', 'string',
    ['number', 'number'], [x, y]), layoutX, layoutY));
}

export async function worldToPage(page, x, y) {
  return JSON.parse(await page.evaluate((wx, wy) => Module.ccall('ropewrap_world_to_page',
    'string', ['number', 'number'], [wx, wy]), x, y));
}

// Resolves once the game has run `count` more frames, with the frame info of that frame.
export async function nextFrames(page, count = 1) {
  return JSON.parse(await page.evaluate((n) => new Promise((done, fail) => {
    const info = () => Module.ccall('ropewrap_frame', 'string', ['number', 'number'], [0, 0]);
    const target = JSON.parse(info()).frame + n;
    const started = performance.now();
    const tick = () => {
      const now = info();
      if (JSON.parse(now).frame >= target) done(now);
      else if (performance.now() - started > 60000) fail(new Error('the game stopped running frames'));
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), count));
}

export async function waitForState(page, what, test) {
  const deadline = Date.now() + stepTimeoutMs;
  let last = null;
  while (Date.now() < deadline) {
    last = await state(page);
    if (test(last)) return last;
    await nextFrames(page, 1);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
}

// The game has drawn its first frame and the loading screen is gone.
export async function gameStarted(page, timeout = stepTimeoutMs) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
    document.getElementById('loading').hidden, { timeout });
}

export async function titleReady(page) {
  return waitForState(page, 'the title', (st) => st.GameStatus === 'Title' &&
    st.screens.title && st.buttons.some((b) => b.name === 'StartButton' && b.enabled));
}

// The title fades in over its start button; the curtain takes taps until it is gone.
export async function titleListening(page) {
  await waitForState(page, 'the title without its curtain', (st) => st.GameStatus === 'Title' &&
    st.fadeAlpha === 0);
}

// ---- touches -------------------------------------------------------------------------------

// Chromium's touch screen (CDP): every event lists all fingers still down, as a phone reports.
export class CdpTouchscreen {
  constructor(client) {
    this.client = client;
    this.points = new Map();
  }
  static async of(page) { return new CdpTouchscreen(await page.createCDPSession()); }
  async send(type) {
    const touchPoints = [...this.points].map(([id, [x, y]]) => ({ x, y, id }));
    await this.client.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  finger(id) { return new Finger(this, id); }
  async down(id, point) { this.points.set(id, point); await this.send('touchStart'); }
  async move(id, point) { this.points.set(id, point); await this.send('touchMove'); }
  // The protocol releases a finger by leaving it out of the list; touchEnd ends the last one.
  async up(id) {
    this.points.delete(id);
    await this.send(this.points.size > 0 ? 'touchMove' : 'touchEnd');
  }
}

// Firefox's (WebDriver BiDi pointer actions of type touch; each finger its own source).
// Firefox refuses moves outside the viewport, so points are kept inside it.
export class BidiTouchscreen {
  constructor(page) {
    this.page = page;
    this.points = new Map();
  }
  static async of(page) { return new BidiTouchscreen(page); }
  inside([x, y]) {
    const v = this.page.viewport();
    return [Math.min(Math.max(Math.round(x), 0), v.width - 1),
      Math.min(Math.max(Math.round(y), 0), v.height - 1)];
  }
  async act(id, actions) {
    await this.page.mainFrame().browsingContext.performActions([{ type: 'pointer',
      id: `finger${id}`, parameters: { pointerType: 'touch' }, actions }]);
  }
  finger(id) { return new Finger(this, id); }
  async down(id, point) {
    const [x, y] = this.inside(point);
    this.points.set(id, point);
    await this.act(id, [{ type: 'pointerMove', x, y }, { type: 'pointerDown', button: 0 }]);
  }
  async move(id, point) {
    const [x, y] = this.inside(point);
    this.points.set(id, point);
    await this.act(id, [{ type: 'pointerMove', x, y }]);
  }
  async up(id) {
    this.points.delete(id);
    await this.act(id, [{ type: 'pointerUp', button: 0 }]);
  }
}

export class Finger {
  constructor(screen, id) {
    this.screen = screen;
    this.id = id;
  }
  get at() { return this.screen.points.get(this.id) ?? null; }
  down(point) { return this.screen.down(this.id, point); }
  move(point) { return this.screen.move(this.id, point); }
  up() { return this.screen.up(this.id); }
}

export async function tapAt(page, finger, point) {
  await finger.down(point);
  await nextFrames(page, 2);
  await finger.up();
  await nextFrames(page, 2);
}

// A tap in the middle of the button's rectangle as the game's state gives it.
export async function tapButton(page, finger, name) {
  const s = await state(page);
  const button = s.buttons.find((b) => b.name === name && b.enabled);
  if (!button) throw new Error(`no enabled button ${name} in ${JSON.stringify(s.buttons)}`);
  const [x, y, w, h] = button.rect;
  const { page: point } = await frameInfo(page, x + w / 2, y + h / 2);
  await tapAt(page, finger, point);
}

// Plays an input script (docs/input.md) as touches of one finger, one move per game frame.
// With `second`, another finger goes down at the first drag's start, wanders during it and is
// lifted after it: only the first finger may move the hand. `tap` names go to `tap(name)`.
export async function playScript(page, finger, commands, { second = null, tap, shot } = {}) {
  let secondPending = !!second;
  for (const cmd of commands) {
    switch (cmd.kind) {
      case 'wait': {
        const until = (await frameInfo(page)).time + cmd.seconds;
        await page.waitForFunction((t) => JSON.parse(Module.ccall('ropewrap_frame', 'string',
          ['number', 'number'], [0, 0])).time + 1e-6 >= t, { timeout: stepTimeoutMs,
          polling: 'raf' }, until);
        break;
      }
      case 'frames':
        await nextFrames(page, cmd.count);
        break;
      case 'down':
        await finger.down(await worldToPage(page, cmd.x, cmd.y));
        await nextFrames(page, 1);
        break;
      case 'move':
        await finger.move(await worldToPage(page, cmd.x, cmd.y));
        await nextFrames(page, 1);
        break;
      case 'drag': {
        // One move per frame along the line, as the game's own script runner makes them: the
        // page runs at a fixed step of 1/60 s, so a slow machine plays the same moves, slower.
        const from = finger.at;
        const to = await worldToPage(page, cmd.x, cmd.y);
        const steps = Math.max(1, Math.round(cmd.seconds * 60));
        const withSecond = secondPending;
        secondPending = false;
        if (withSecond) {
          // Mid-screen, away from the interface's buttons at the edges.
          await second.down((await frameInfo(page, 270, 560)).page);
          await nextFrames(page, 1);
        }
        for (let i = 1; i <= steps; i++) {
          const t = i / steps;
          await finger.move([from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]);
          if (withSecond) await second.move([second.at[0] + 3, second.at[1] + 5]);
          await nextFrames(page, 1);
        }
        if (withSecond) {
          await second.up();
          await nextFrames(page, 1);
        }
        break;
      }
      case 'up':
        await finger.up();
        await nextFrames(page, 1);
        break;
      case 'tap':
        await (tap ? tap(cmd.name) : tapButton(page, finger, cmd.name));
        break;
      case 'screenshot':
        if (shot) await shot(cmd.file.replace(/\.png$/, '').replace(/[^A-Za-z0-9_-]/g, '_'));
        break;
      case 'quit':
        return;
      default:
        throw new Error(`the solution uses ${cmd.kind}, which the browser test cannot play`);
    }
  }
}

// ---- the picture ---------------------------------------------------------------------------

// Decodes an 8-bit RGB or RGBA PNG (what browsers' screenshots are) into RGBA pixels.
export function decodePng(buffer) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < buffer.length) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error('unexpected PNG form');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + add) & 255;
    }
    for (let x = 0; x < width; x++) {
      pixels[(y * width + x) * 4] = line[x * channels];
      pixels[(y * width + x) * 4 + 1] = line[x * channels + 1];
      pixels[(y * width + x) * 4 + 2] = line[x * channels + 2];
      pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

// The largest patch of one colour on the picture (within `tolerance` per channel), as its
// centre and size in the picture's pixels, or null.
export function largestPatch(image, [r, g, b], tolerance = 24) {
  const { width, height, pixels } = image;
  const match = new Uint8Array(width * height);
  for (let i = 0; i < width * height; i++) {
    match[i] = Math.abs(pixels[i * 4] - r) <= tolerance &&
      Math.abs(pixels[i * 4 + 1] - g) <= tolerance &&
      Math.abs(pixels[i * 4 + 2] - b) <= tolerance ? 1 : 0;
  }
  let best = null;
  const stack = [];
  for (let start = 0; start < match.length; start++) {
    if (match[start] !== 1) continue;
    let count = 0;
    let sx = 0;
    let sy = 0;
    let minX = width;
    let maxX = 0;
    let minY = height;
    let maxY = 0;
    match[start] = 2;
    stack.push(start);
    while (stack.length) {
      const i = stack.pop();
      const x = i % width;
      const y = (i - x) / width;
      count++;
      sx += x;
      sy += y;
      minX = Math.min(minX, x);
      maxX = Math.max(maxX, x);
      minY = Math.min(minY, y);
      maxY = Math.max(maxY, y);
      for (const n of [x > 0 ? i - 1 : -1, x < width - 1 ? i + 1 : -1, i - width, i + width]) {
        if (n >= 0 && n < match.length && match[n] === 1) {
          match[n] = 2;
          stack.push(n);
        }
      }
    }
    if (!best || count > best.count)
      best = { count, centre: [sx / count, sy / count], box: [minX, minY, maxX, maxY] };
  }
  return best;
}

export function hexColour(hex) {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}
