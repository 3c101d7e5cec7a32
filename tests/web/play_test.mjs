// Plays the web build in headless Chromium on a phone's viewport with touch events: the title,
// stage 1 played by its stored solution, Next, the interstitial closed, stage 2, a reload, and
// the title leading to stage 2 again. Every step reads the game's state snapshot through the
// page and keeps a screenshot in the output folder.
//
//   node tests/web/play_test.mjs --build-dir build/web [--out DIR] [--chromium PATH]
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { gzipSync } from 'node:zlib';

import { parseScript } from './input_script.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const source = resolve(here, '..', '..');
const buildDir = resolve(option('--build-dir', join(source, 'build', 'web')));
const outDir = resolve(option('--out', join(buildDir, 'web-test')));
const chromium = option('--chromium', '/usr/bin/chromium');
// A common phone: 393x852 CSS pixels at a device pixel ratio of 2.75 is a Pixel 7; 2 keeps
// the software-drawn canvas affordable while still testing a ratio above 1.
const phone = { width: 393, height: 852, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const stepTimeoutMs = 60000;

let failures = 0;
let passes = 0;
function check(ok, what, detail = '') {
  if (ok) {
    passes++;
    console.log(`ok   ${what}`);
  } else {
    failures++;
    console.log(`FAIL ${what}${detail ? `: ${detail}` : ''}`);
  }
  return ok;
}

function startServer() {
  return new Promise((resolveServer, reject) => {
    const server = spawn('python3', [join(source, 'tools', 'web', 'serve.py'), '--dir', buildDir,
      '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = text.match(/serve: (http:\/\/\S+)/);
      if (m) resolveServer({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (status ${code})`)));
  });
}

// ---- the page's view of the game -----------------------------------------------------------

async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('ropewrap_state', 'string')));
}

async function frameInfo(page, layoutX = 0, layoutY = 0) {
  return JSON.parse(await page.evaluate((x, y) => Module.ccall('ropewrap_frame', 'string',
    ['number', 'number'], [x, y]), layoutX, layoutY));
}

async function worldToPage(page, x, y) {
  return JSON.parse(await page.evaluate((wx, wy) => Module.ccall('ropewrap_world_to_page',
    'string', ['number', 'number'], [wx, wy]), x, y));
}

async function pageReady(page) {
  return page.evaluate(() => typeof Module !== 'undefined' && !!Module.calledRun &&
    typeof Module.ccall === 'function');
}

// Resolves once the game has run `count` more frames, with the frame info of that frame.
async function nextFrames(page, count = 1) {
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

async function waitForState(page, what, test) {
  const deadline = Date.now() + stepTimeoutMs;
  let last = null;
  while (Date.now() < deadline) {
    last = await state(page);
    if (test(last)) return last;
    await nextFrames(page, 1);
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(last)}`);
}

async function shot(page, name) {
  await page.screenshot({ path: join(outDir, `${name}.png`) });
}

// ---- touches -------------------------------------------------------------------------------

// The touch screen: every event lists all fingers still down, as a phone reports them.
class Touchscreen {
  constructor(client) {
    this.client = client;
    this.points = new Map();
  }
  async send(type) {
    const touchPoints = [...this.points].map(([id, [x, y]]) => ({ x, y, id }));
    await this.client.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
  finger(id) { return new Finger(this, id); }
}

class Finger {
  constructor(screen, id) {
    this.screen = screen;
    this.id = id;
  }
  get at() { return this.screen.points.get(this.id) ?? null; }
  async down(point) { this.screen.points.set(this.id, point); await this.screen.send('touchStart'); }
  async move(point) { this.screen.points.set(this.id, point); await this.screen.send('touchMove'); }
  // The protocol releases a finger by leaving it out of the list; touchEnd ends the last one.
  async up() {
    this.screen.points.delete(this.id);
    await this.screen.send(this.screen.points.size > 0 ? 'touchMove' : 'touchEnd');
  }
}

// The title fades in over its start button; the curtain takes taps until it is gone.
async function titleListening(page) {
  await waitForState(page, 'the title without its curtain', (st) => st.GameStatus === 'Title' &&
    st.fadeAlpha === 0);
}

async function tapButton(page, finger, name) {
  const s = await state(page);
  const button = s.buttons.find((b) => b.name === name && b.enabled);
  if (!button) throw new Error(`no enabled button ${name} in ${JSON.stringify(s.buttons)}`);
  const [x, y, w, h] = button.rect;
  const { page: point } = await frameInfo(page, x + w / 2, y + h / 2);
  await finger.down(point);
  await nextFrames(page, 2);
  await finger.up();
  await nextFrames(page, 2);
}

// Plays an input script (docs/input.md) as touches of one finger, one move per game frame.
// With `second`, another finger goes down at the first drag's start, wanders during it and is
// lifted after it: only the first finger may move the hand.
async function playScript(page, finger, commands, second = null) {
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
        await tapButton(page, finger, cmd.name);
        break;
      case 'screenshot':
        await shot(page, cmd.file.replace(/\.png$/, '').replace(/[^A-Za-z0-9_-]/g, '_'));
        break;
      case 'quit':
        return;
      default:
        throw new Error(`the solution uses ${cmd.kind}, which the browser test cannot play`);
    }
  }
}

// ---- the run -------------------------------------------------------------------------------

async function main() {
  if (!existsSync(join(buildDir, 'index.html')))
    throw new Error(`no web build in ${buildDir}; run ./run.sh web --build-only`);
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const solutionFile = join(source, 'assets', 'stages', 'stage01.solution');
  const solution = parseScript(readFileSync(solutionFile, 'utf8'), solutionFile);

  const { server, url } = await startServer();
  const profile = mkdtempSync(join(tmpdir(), 'ropewrap-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    defaultViewport: phone, protocolTimeout: 120000 });
  const log = [];
  try {
    const page = await browser.newPage();
    page.on('console', (m) => log.push(`[${m.type()}] ${m.text()}`));
    page.on('pageerror', (e) => log.push(`[pageerror] ${e.message}`));
    const screen = new Touchscreen(await page.createCDPSession());
    const finger = screen.finger(0);
    const figures = {};

    // 1. The title.
    const loadStart = Date.now();
    // A fixed step, so that the game's time and the script's moves agree on any machine.
    await page.goto(`${url}?fixed-step=${1 / 60}`, { waitUntil: 'load' });
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun,
      { timeout: stepTimeoutMs });
    let s = await waitForState(page, 'the title', (st) => st.GameStatus === 'Title' &&
      st.screens.title && st.buttons.some((b) => b.name === 'StartButton' && b.enabled));
    figures.loadToTitleMs = Date.now() - loadStart;
    await shot(page, '1-title');
    check(s.screens.title, 'the title is shown', JSON.stringify(s.screens));
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
        dpr: window.devicePixelRatio, scrollable: document.scrollingElement.scrollHeight >
          window.innerHeight };
    });
    check(canvas.cssW === phone.width && canvas.cssH === phone.height,
      'the canvas fills the screen', JSON.stringify(canvas));
    check(Math.abs(canvas.w - phone.width * phone.deviceScaleFactor) <= 1 &&
      Math.abs(canvas.h - phone.height * phone.deviceScaleFactor) <= 1,
    'the canvas draws at the device pixel ratio', JSON.stringify(canvas));
    check(!canvas.scrollable, 'the page does not scroll');

    // Frames per second over two seconds of the title.
    const f0 = await frameInfo(page);
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, 2000));
    const f1 = await frameInfo(page);
    figures.framesPerSecond = Math.round(((f1.frame - f0.frame) * 1000) / (Date.now() - t0));

    // 2. A tap on start begins stage 1.
    await titleListening(page);
    await tapButton(page, finger, 'StartButton');
    s = await waitForState(page, 'stage 1 in play', (st) => st.GameStatus === 'PlayInGame');
    await shot(page, '2-stage1');
    check(s.nowStageLv === 1 && s.template === 1, 'start begins stage 1',
      `level ${s.nowStageLv}, template ${s.template}`);

    // 3. Stage 1's stored solution, as touches, clears it, though a second finger rests and
    //    moves on the screen during its first drag.
    await playScript(page, finger, solution, screen.finger(1));
    s = await waitForState(page, 'the success panel', (st) => st.screens.successPanel &&
      st.buttons.some((b) => b.name === 'SuccessNext' && b.enabled));
    await shot(page, '3-stage1-cleared');
    check(s.GameStatus === 'ResultSuccess', 'the solution clears stage 1', s.GameStatus);

    // 4. Next: the interstitial placeholder, closed by its button, then stage 2.
    await tapButton(page, finger, 'SuccessNext');
    s = await waitForState(page, 'the interstitial or stage 2', (st) =>
      st.buttons.some((b) => b.name === 'AdClose' && b.enabled) ||
      (st.GameStatus === 'PlayInGame' && st.nowStageLv === 2));
    const hadAd = s.buttons.some((b) => b.name === 'AdClose');
    if (hadAd) {
      await shot(page, '4-interstitial');
      await tapButton(page, finger, 'AdClose');
    }
    check(hadAd, 'an interstitial placeholder shows before stage 2');
    s = await waitForState(page, 'stage 2 in play', (st) => st.GameStatus === 'PlayInGame' &&
      st.nowStageLv === 2);
    await shot(page, '5-stage2');
    check(s.record.stageNo === 2, 'the record holds level 2', JSON.stringify(s.record));

    // 5. A reload keeps the progress: the title leads to stage 2.
    await page.waitForFunction(() => Module.ropewrapSyncs > 0, { timeout: stepTimeoutMs });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun,
      { timeout: stepTimeoutMs });
    s = await waitForState(page, 'the title after the reload', (st) => st.GameStatus === 'Title' &&
      st.buttons.some((b) => b.name === 'StartButton' && b.enabled));
    await shot(page, '6-title-after-reload');
    await titleListening(page);
    check(s.record.stageNo === 2, 'the reloaded game remembers level 2',
      JSON.stringify(s.record));
    await tapButton(page, finger, 'StartButton');
    s = await waitForState(page, 'stage 2 after the reload', (st) =>
      st.GameStatus === 'PlayInGame');
    await shot(page, '7-stage2-after-reload');
    check(s.nowStageLv === 2, 'after the reload, start begins stage 2', `${s.nowStageLv}`);

    const sizes = {};
    for (const name of ['index.wasm', 'index.data', 'index.js']) {
      const bytes = readFileSync(join(buildDir, name));
      sizes[name] = { bytes: bytes.length, gzipped: gzipSync(bytes, { level: 9 }).length };
    }
    writeFileSync(join(outDir, 'figures.json'), JSON.stringify({ ...figures, ...sizes }, null,
      2) + '\n');
    console.log(`web: load to title ${figures.loadToTitleMs} ms, ${figures.framesPerSecond} ` +
      `frames per second; ${JSON.stringify(sizes)}`);
  } catch (e) {
    failures++;
    console.log(`FAIL ${e.message}`);
  } finally {
    writeFileSync(join(outDir, 'console.log'), log.join('\n') + '\n');
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
  if (failures > 0) console.log(`page console: ${join(outDir, 'console.log')}`);
  console.log(`${passes} passed, ${failures} failed`);
  process.exit(failures > 0 ? 1 : 0);
}

main().catch((e) => {
  console.log(`FAIL ${e.stack || e}`);
  console.log(`${passes} passed, ${failures + 1} failed`);
  process.exit(1);
});
