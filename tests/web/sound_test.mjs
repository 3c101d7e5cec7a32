// The browser build's sound and vibration, in headless Chromium with a phone's touch screen:
// no AudioContext before the first tap and a running one after it, held while the page is
// hidden; stage 1 and stage 2
// played by their stored solutions, counting the page's navigator.vibrate calls over stage 2,
// which must equal the vibrations the desktop game's recording bridge makes for the same play
// headless; and a browser without navigator.vibrate plays on without an error.
import { spawnSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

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
const chromium = option('--chromium', '/usr/bin/chromium');
// The desktop game that plays the same stages headless with its recording vibrator.
const desktopGame = option('--game', [join(source, 'build', 'dev', 'ropewrap'),
  join(source, 'build', 'release', 'ropewrap')].find((p) => existsSync(p)));
const phone = { width: 393, height: 852, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const stepTimeoutMs = 60000;

let failures = 0;
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? `: ${detail}` : ''}`);
  if (!ok) failures++;
  return ok;
}

const solutions = [1, 2].map((n) => {
  const file = join(source, 'assets', 'stages', `stage0${n}.solution`);
  const text = readFileSync(file, 'utf8');
  return { text, commands: parseScript(text, file) };
});

// ---- the desktop game, headless ------------------------------------------------------------

// The vibrations of stage 2's play, from the state snapshots before and after it.
function headlessVibrations() {
  const dir = mkdtempSync(join(tmpdir(), 'ropewrap-sound-'));
  try {
    const script = ['wait 2', 'tap StartButton', 'wait 2', solutions[0].text, 'wait 7',
      'tap SuccessNext', 'wait 2.5', 'tap AdClose', 'wait 2', 'expect GameStatus PlayInGame', 'state before.json',
      solutions[1].text, 'wait 7', 'expect GameStatus ResultSuccess', 'state after.json',
      'quit'].join('\n');
    writeFileSync(join(dir, 'run.script'), script);
    // The interstitial before stage 2 can be closed after a second.
    writeFileSync(join(dir, 'services.json'), JSON.stringify({ mediation: { initDelay: 0.1,
      interstitial: { latency: 0.1, countdown: 1 }, rewarded: { latency: 0.1, countdown: 1 },
      banner: { latency: 0.1 } } }));
    const run = spawnSync(desktopGame, ['--headless', '--data-dir', join(dir, 'data'), '--script',
      'run.script', '--services', 'services.json'], { cwd: dir, encoding: 'utf8', env: { ...process.env,
      SDL_AUDIODRIVER: 'dummy' } });
    if (run.status !== 0) throw new Error(`the headless game failed:\n${run.stdout}${run.stderr}`);
    const read = (name) => JSON.parse(readFileSync(join(dir, name), 'utf8'));
    return read('after.json').vibrations - read('before.json').vibrations;
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// ---- the page ------------------------------------------------------------------------------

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

const call = (page, name, types = [], args = []) => page.evaluate((n, t, a) =>
  Module.ccall(n, 'string', t, a), name, types, args).then(JSON.parse);
const state = (page) => call(page, 'ropewrap_state');
const frameInfo = (page, x = 0, y = 0) => call(page, 'ropewrap_frame', ['number', 'number'], [x, y]);
const worldToPage = (page, x, y) => call(page, 'ropewrap_world_to_page', ['number', 'number'],
  [x, y]);

async function nextFrames(page, count = 1) {
  const target = (await frameInfo(page)).frame + count;
  await page.waitForFunction((t) => JSON.parse(Module.ccall('ropewrap_frame', 'string',
    ['number', 'number'], [0, 0])).frame >= t, { timeout: stepTimeoutMs, polling: 'raf' }, target);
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

// One finger of the touch screen, for taps: real input, which lets the page start sound.
function finger(client) {
  let at = null;
  const send = (type) => client.send('Input.dispatchTouchEvent', { type,
    touchPoints: at ? [{ x: at[0], y: at[1], id: 0 }] : [] });
  return {
    async down(p) { at = p; await send('touchStart'); },
    async up() { at = null; await send('touchEnd'); },
  };
}

async function tapButton(page, touch, name) {
  const s = await waitForState(page, `the button ${name}`, (st) =>
    st.buttons.some((b) => b.name === name && b.enabled));
  const [x, y, w, h] = s.buttons.find((b) => b.name === name && b.enabled).rect;
  await touch.down((await frameInfo(page, x + w / 2, y + h / 2)).page);
  await nextFrames(page, 2);
  await touch.up();
  await nextFrames(page, 2);
}

// The script's commands as touches on the canvas, one entry per game frame: each is sent in
// the animation frame after the game's own, so the game reads exactly one per frame, as the
// desktop game's script runner feeds it (the page runs a fixed step of 1/60 s).
async function play(page, commands) {
  const frames = [];
  let at = null;
  for (const cmd of commands) {
    if (cmd.kind === 'wait') {
      for (let i = Math.round(cmd.seconds * 60); i > 0; i--) frames.push(null);
    } else if (cmd.kind === 'down') {
      at = await worldToPage(page, cmd.x, cmd.y);
      frames.push({ type: 'touchstart', at });
    } else if (cmd.kind === 'drag') {
      const from = at;
      const to = await worldToPage(page, cmd.x, cmd.y);
      const steps = Math.max(1, Math.round(cmd.seconds * 60));
      for (let i = 1; i <= steps; i++)
        frames.push({ type: 'touchmove', at: [from[0] + (to[0] - from[0]) * (i / steps),
          from[1] + (to[1] - from[1]) * (i / steps)] });
      at = to;
    } else if (cmd.kind === 'up') {
      frames.push({ type: 'touchend', at });
    } else {
      throw new Error(`the solution uses ${cmd.kind}, which this test cannot play`);
    }
  }
  await page.evaluate((list) => new Promise((done) => {
    const canvas = document.getElementById('canvas');
    let next = 0;
    const tick = () => {
      const entry = list[next++];
      if (entry) {
        const touch = new Touch({ identifier: 0, target: canvas, clientX: entry.at[0],
          clientY: entry.at[1] });
        const ended = entry.type === 'touchend';
        canvas.dispatchEvent(new TouchEvent(entry.type, { bubbles: true, cancelable: true,
          touches: ended ? [] : [touch], targetTouches: ended ? [] : [touch],
          changedTouches: [touch] }));
      }
      if (next < list.length) requestAnimationFrame(tick);
      else requestAnimationFrame(() => done());
    };
    requestAnimationFrame(tick);
  }), frames);
}

// Ready for a drag: the stage in, and past the short guard after an ad closes.
const playing = (st) => st.GameStatus === 'PlayInGame' && st.fadeAlpha === 0 && st.touchInput;

async function openGame(browser, url, withoutVibrate) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (process.env.SOUND_TEST_LOG) page.on('console', (m) => console.log(`[page] ${m.text()}`));
  // Counts the game's vibrations; without navigator.vibrate the browser is one that has none.
  await page.evaluateOnNewDocument((none) => {
    window.ropewrapVibrations = [];
    if (none) {
      delete Navigator.prototype.vibrate;
      return;
    }
    navigator.vibrate = (pattern) => {
      window.ropewrapVibrations.push(pattern);
      return true;
    };
  }, withoutVibrate);
  await page.goto(`${url}?fixed-step=${1 / 60}`, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun,
    { timeout: stepTimeoutMs });
  await waitForState(page, 'the title', (st) => st.GameStatus === 'Title' && st.fadeAlpha === 0);
  return { page, errors, touch: finger(await page.createCDPSession()) };
}

const vibrations = (page) => page.evaluate(() => window.ropewrapVibrations.length);
const audioContext = (page) => page.evaluate(() => {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  return context ? context.state : 'none';
});

async function main() {
  if (!existsSync(join(buildDir, 'site', 'index.html')))
    throw new Error(`no web build in ${buildDir}/site; run ./run.sh web --build-only`);
  if (!desktopGame) throw new Error('no desktop game in build/dev or build/release; --game PATH');
  const expected = headlessVibrations();
  check(expected > 0, 'the headless play of stage 2 vibrates', `${expected}`);

  const { server, url } = await startServer();
  const profile = mkdtempSync(join(tmpdir(), 'ropewrap-chromium-'));
  // As on a phone, sound starts only after a gesture.
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    defaultViewport: phone, protocolTimeout: 120000 });
  try {
    const { page, errors, touch } = await openGame(browser, url, false);
    check(await audioContext(page) === 'none', 'no AudioContext before the first tap',
      await audioContext(page));
    await tapButton(page, touch, 'StartButton');
    await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
      Module.SDL2.audioContext.state === 'running', { timeout: 10000 }).catch(() => {});
    check(await audioContext(page) === 'running', 'the first tap starts an AudioContext',
      await audioContext(page));
    // The page hidden and shown again, as a phone does when the app leaves the screen.
    const hide = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible',
        configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const settled = (want) => page.waitForFunction((w) => Module.SDL2.audioContext.state === w,
      { timeout: 5000 }, want).catch(() => {});
    await hide(true);
    await settled('suspended');
    check(await audioContext(page) === 'suspended', 'a hidden page holds its sound',
      await audioContext(page));
    await hide(false);
    await settled('running');
    check(await audioContext(page) === 'running', 'the page shown again plays on',
      await audioContext(page));
    let s = await state(page);
    check(!!s.sound && ['music_title', 'music_play'].includes(s.sound.music),
      'the music plays', JSON.stringify(s.sound));

    await waitForState(page, 'stage 1 in play', playing);
    await play(page, solutions[0].commands);
    await waitForState(page, 'the success panel', (st) => st.screens.successPanel);
    await tapButton(page, touch, 'SuccessNext');
    s = await waitForState(page, 'the interstitial or stage 2', (st) => playing(st) ||
      st.buttons.some((b) => b.name === 'AdClose' && b.enabled));
    if (!playing(s)) await tapButton(page, touch, 'AdClose');
    await waitForState(page, 'stage 2 in play', (st) => playing(st) && st.nowStageLv === 2);
    const before = await vibrations(page);
    await play(page, solutions[1].commands);
    await waitForState(page, 'stage 2 cleared', (st) => st.screens.successPanel);
    const counted = (await vibrations(page)) - before;
    check(counted === expected, 'navigator.vibrate is called as often as the recording bridge',
      `${counted} in the browser, ${expected} headless`);
    check(errors.length === 0, 'no page errors', errors.join('; '));

    const bare = await openGame(browser, url, true);
    await tapButton(bare.page, bare.touch, 'StartButton');
    await waitForState(bare.page, 'stage 1 in play', playing);
    await play(bare.page, solutions[0].commands.slice(0, 3));
    s = await state(bare.page);
    check(bare.errors.length === 0 && s.vibrations === 0,
      'without navigator.vibrate the game plays on, silently', `${bare.errors.join('; ')} ${s.vibrations}`);
  } finally {
    await browser.close();
    server.kill();
    rmSync(profile, { recursive: true, force: true });
  }
  if (failures > 0) {
    console.log(`sound_test: ${failures} failed`);
    process.exit(1);
  }
  console.log('sound_test: all passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
