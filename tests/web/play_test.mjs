// Plays the web build on a phone's viewport with touch events: the title, stage 1 played by
// its stored solution, Next, the interstitial closed, stage 2, a reload, and the title leading
// to stage 2 again. Every step reads the game's state snapshot through the page and keeps a
// screenshot in the output folder. In Chromium with WebGL (the default), in Chromium without
// it (--no-webgl: SDL's software renderer), and in Firefox (--browser firefox, headless: no
// WebGL either); without WebGL the start and Next buttons are tapped where they are seen on
// the picture, not where the game's state says they are.
//
//   node tests/web/play_test.mjs --build-dir build/web [--out DIR] [--ratio N] [--no-webgl]
//        [--browser chromium|firefox] [--short] [--chromium PATH] [--firefox PATH]
import { mkdirSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { parseScript } from './input_script.mjs';
import {
  BidiTouchscreen, CdpTouchscreen, Results, closeBrowser, collectConsole, decodePng, flag, frameInfo,
  gameStarted, hexColour, largestPatch, launchChromium, launchFirefox, nextFrames, option,
  playScript, source, startServer, state, tapAt, tapButton, titleListening, titleReady,
  waitForState,
} from './game_page.mjs';

const buildDir = resolve(option('--build-dir', join(source, 'build', 'web')));
const siteDir = join(buildDir, 'site');
const outDir = resolve(option('--out', join(buildDir, 'web-test')));
const browserName = option('--browser', 'chromium');
const firefox = browserName === 'firefox';
const webgl = !firefox && !flag('--no-webgl');
const ratio = Number(option('--ratio', '2'));
const short = flag('--short');
const results = new Results();
const check = results.check.bind(results);
const startColour = hexColour(JSON.parse(readFileSync(join(source, 'assets', 'palette.json'),
  'utf8')).colours.find((c) => c.name === 'start').hex);

// ---- the run -------------------------------------------------------------------------------

async function main() {
  if (!existsSync(join(siteDir, 'index.html')))
    throw new Error(`no web build in ${siteDir}; run ./run.sh web --build-only`);
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const solutionFile = join(source, 'assets', 'stages', 'stage01.solution');
  const solution = parseScript(readFileSync(solutionFile, 'utf8'), solutionFile);

  const { server, url } = await startServer(siteDir);
  const browser = firefox ? await launchFirefox({ ratio }) : await launchChromium({ ratio, webgl });
  const log = [];
  try {
    const page = (await browser.pages())[0] ?? await browser.newPage();
    if (firefox) await page.setViewport({ width: 393, height: 852, deviceScaleFactor: ratio });
    collectConsole(page, log);
    const screen = firefox ? await BidiTouchscreen.of(page) : await CdpTouchscreen.of(page);
    const finger = screen.finger(0);
    const figures = { browser: browserName, webgl, ratio };
    const shot = (name) => page.screenshot({ path: join(outDir, `${name}.png`) });
    // Without WebGL the picture is the test: the button is the largest patch of its colour.
    const tap = async (name) => {
      if (webgl || !['StartButton', 'SuccessNext'].includes(name))
        return tapButton(page, finger, name);
      const image = decodePng(Buffer.from(await page.screenshot()));
      const patch = largestPatch(image, startColour);
      if (!patch) throw new Error(`no ${name} on the picture`);
      const k = image.width / page.viewport().width;
      return tapAt(page, finger, [patch.centre[0] / k, patch.centre[1] / k]);
    };

    // 1. The title.
    const loadStart = Date.now();
    // A fixed step, so that the game's time and the script's moves agree on any machine.
    await page.goto(`${url}?fixed-step=${1 / 60}`, { waitUntil: 'load' });
    await gameStarted(page);
    let s = await titleReady(page);
    figures.loadToTitleMs = Date.now() - loadStart;
    await shot('1-title');
    check(s.screens.title, 'the title is shown', JSON.stringify(s.screens));
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight,
        dpr: window.devicePixelRatio, scrollable: document.scrollingElement.scrollHeight >
          window.innerHeight };
    });
    const viewport = page.viewport();
    check(canvas.cssW === viewport.width && canvas.cssH === viewport.height,
      'the canvas fills the screen', JSON.stringify(canvas));
    // Software drawing (no WebGL) copies its picture unscaled, so its canvas stays at CSS size.
    const density = webgl ? ratio : 1;
    check(Math.abs(canvas.w - viewport.width * density) <= 1 &&
      Math.abs(canvas.h - viewport.height * density) <= 1,
    `the canvas draws at ${density} pixels per CSS pixel`, JSON.stringify(canvas));
    // The picture reaches the bottom right: drawn into a corner, it would leave that black.
    const image = decodePng(Buffer.from(await page.screenshot()));
    let lit = 0;
    let seen = 0;
    for (let y = Math.floor(image.height * 0.55); y < image.height * 0.85; y += 3) {
      for (let x = Math.floor(image.width * 0.55); x < image.width * 0.95; x += 3) {
        const i = (y * image.width + x) * 4;
        seen++;
        if (image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2] > 60) lit++;
      }
    }
    check(lit / seen > 0.9, 'the picture fills the screen',
      `${Math.round((100 * lit) / seen)}% of the bottom right is drawn`);
    check(!canvas.scrollable, 'the page does not scroll');

    // Frames per second over two seconds of the title.
    const f0 = await frameInfo(page);
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, 2000));
    const f1 = await frameInfo(page);
    figures.framesPerSecond = Math.round(((f1.frame - f0.frame) * 1000) / (Date.now() - t0));

    // 2. A tap on start begins stage 1.
    await titleListening(page);
    await tap('StartButton');
    s = await waitForState(page, 'stage 1 in play', (st) => st.GameStatus === 'PlayInGame');
    await shot('2-stage1');
    check(s.nowStageLv === 1 && s.template === 1, 'start begins stage 1',
      `level ${s.nowStageLv}, template ${s.template}`);

    // 3. Stage 1's stored solution, as touches, clears it, though a second finger rests and
    //    moves on the screen during its first drag.
    await playScript(page, finger, solution, { second: screen.finger(1), tap, shot });
    s = await waitForState(page, 'the success panel', (st) => st.screens.successPanel &&
      st.buttons.some((b) => b.name === 'SuccessNext' && b.enabled));
    await shot('3-stage1-cleared');
    check(s.GameStatus === 'ResultSuccess', 'the solution clears stage 1', s.GameStatus);

    // 4. Next: the interstitial placeholder, closed by its button, then stage 2.
    await tap('SuccessNext');
    s = await waitForState(page, 'the interstitial or stage 2', (st) =>
      st.buttons.some((b) => b.name === 'AdClose' && b.enabled) ||
      (st.GameStatus === 'PlayInGame' && st.nowStageLv === 2));
    const hadAd = s.buttons.some((b) => b.name === 'AdClose');
    if (hadAd) {
      await shot('4-interstitial');
      await tap('AdClose');
    }
    check(hadAd, 'an interstitial placeholder shows before stage 2');
    s = await waitForState(page, 'stage 2 in play', (st) => st.GameStatus === 'PlayInGame' &&
      st.nowStageLv === 2);
    await shot('5-stage2');
    check(s.record.stageNo === 2, 'the record holds level 2', JSON.stringify(s.record));

    // 5. A reload keeps the progress: the title leads to stage 2 (--short leaves it to the
    //    run with WebGL).
    if (!short) {
      await page.waitForFunction(() => Module.ropewrapSyncs > 0, { timeout: 60000 });
      await page.reload({ waitUntil: 'load' });
      await gameStarted(page);
      s = await titleReady(page);
      await shot('6-title-after-reload');
      await titleListening(page);
      check(s.record.stageNo === 2, 'the reloaded game remembers level 2',
        JSON.stringify(s.record));
      await tap('StartButton');
      s = await waitForState(page, 'stage 2 after the reload', (st) =>
        st.GameStatus === 'PlayInGame');
      await shot('7-stage2-after-reload');
      check(s.nowStageLv === 2, 'after the reload, start begins stage 2', `${s.nowStageLv}`);
    }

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
    results.fail(e);
  } finally {
    writeFileSync(join(outDir, 'console.log'), log.join('\n') + '\n');
    await closeBrowser(browser);
    server.kill();
  }
  if (results.failures > 0) console.log(`page console: ${join(outDir, 'console.log')}`);
  results.finish();
}

main().catch((e) => {
  results.fail(e);
  results.finish();
});
