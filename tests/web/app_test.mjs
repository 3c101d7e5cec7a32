// The web game as a phone app, in headless Chromium with a phone's viewport: the loading
// screen and what the first visit sends, installability, a second visit and an offline reload
// served by the service worker, the error pages, the level kept when the tab closes right
// after Next, and the landscape card over a paused game with a drag across the rotation.
// Screenshots go to the output folder.
//
//   node tests/web/app_test.mjs --build-dir build/web [--out DIR] [--chromium PATH]
//        [--only visits|errors|safe|lifecycle|versions|https] [--site DIR]
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, symlinkSync,
  writeFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import https from 'node:https';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { parseScript } from './input_script.mjs';
import {
  CdpTouchscreen, Results, closeBrowser, collectConsole, frameInfo, gameStarted, launchChromium,
  nextFrames, option, phone, playScript, puppeteer, source, startServer, state, tapButton, titleListening,
  titleReady, waitForState, worldToPage,
} from './game_page.mjs';

const buildDir = resolve(option('--build-dir', join(source, 'build', 'web')));
const siteDir = option('--site', join(buildDir, 'site'));
const outDir = resolve(option('--out', join(buildDir, 'web-test', 'web_app')));
const results = new Results();
const check = results.check.bind(results);
const log = [];
const bytes = (list) => list.reduce((n, r) => n + r.bytes, 0);
// Waits on a service worker filling its cache: it fetches the whole version, which a loaded
// two-core machine stretches.
const cacheFillMs = 180000;

async function openPage(context, url) {
  const page = await context.newPage();
  collectConsole(page, log);
  if (url) await page.goto(url, { waitUntil: 'load' });
  return page;
}
const shot = (page, name) => page.screenshot({ path: join(outDir, `${name}.png`) });
const lifecycle = async (page) => JSON.parse(await page.evaluate(() =>
  Module.ccall('ropewrap_lifecycle', 'string')));

// 1. The first visit: the loading screen's one bar only grows and the title follows; the
//    wire carries compressed files with long lifetimes for the hashed ones; the app can be
//    installed; the service worker fills its cache.
async function firstVisit(browser, server) {
  // The default profile: the browser refuses to install from a private one.
  const context = browser.defaultBrowserContext();
  const page = await openPage(context);
  const cdp = await page.createCDPSession();
  // Slow enough to see the bar move.
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40,
    downloadThroughput: (8e6 / 8), uploadThroughput: (2e6 / 8) });
  await page.evaluateOnNewDocument(() => {
    window.ropewrapSeen = [];
    const sample = () => {
      if (typeof window.ropewrapProgress === 'number') window.ropewrapSeen.push(
        [window.ropewrapProgress, document.getElementById('loading-line').textContent]);
      if (!window.ropewrapStarted) setTimeout(sample, 50);
    };
    setTimeout(sample, 0);
  });
  const before = server.sent.length;
  await page.goto(`${server.url}?fixed-step=${1 / 60}`, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => window.ropewrapProgress >= 30, { timeout: 60000 });
  await shot(page, '1-loading');
  await gameStarted(page);
  await titleReady(page);
  const seen = await page.evaluate(() => { window.ropewrapStarted = true; return window.ropewrapSeen; });
  const percents = seen.map(([p]) => p);
  check(percents.every((p, i) => i === 0 || p >= percents[i - 1]) && percents.at(-1) === 100 &&
    new Set(percents).size >= 4, 'the loading bar only grows, in steps, up to full',
  JSON.stringify(percents));
  check(seen.some(([, line]) => /^Loading \d/.test(line)), 'the loading line counts the bytes',
    JSON.stringify([...new Set(seen.map(([, l]) => l))]));
  const toTitle = server.sent.slice(before);
  const byPath = (re) => toTitle.find((r) => re.test(r.path));
  const wasm = byPath(/\.wasm$/);
  check(wasm && wasm.encoding === 'br', 'the wasm goes compressed with Brotli', JSON.stringify(wasm));
  const titleBytes = bytes(toTitle);
  check(titleBytes < 1.6e6, 'under 1.6 MB over the wire to the title', `${titleBytes} bytes`);

  const headers = {};
  for (const path of ['/', `/${readdirSync(siteDir).find((n) => n.endsWith('.wasm'))}`]) {
    const response = await fetch(new URL(path, server.url), { method: 'HEAD' });
    headers[path] = response.headers.get('cache-control');
  }
  const [page0, hashed] = Object.values(headers);
  check(page0 === 'no-cache' && /max-age=31536000/.test(hashed) && /immutable/.test(hashed),
    'the page is checked on every visit, hashed files kept for a year', JSON.stringify(headers));

  const { installabilityErrors: errors } = await cdp.send('Page.getInstallabilityErrors');
  check(errors.length === 0, 'the app can be installed', JSON.stringify(errors));
  const manifest = await cdp.send('Page.getAppManifest');
  check(manifest.errors.length === 0, 'the manifest reads without errors',
    JSON.stringify(manifest.errors));

  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.ready;
    return !!registration.active && !!navigator.serviceWorker.controller;
  }, { timeout: cacheFillMs });
  const cached = await page.evaluate(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname) };
  });
  check(cached.names.length === 1 && cached.files.some((p) => p.endsWith('.wasm')) &&
    cached.files.includes('/'), 'the service worker keeps one version of the game',
  JSON.stringify(cached));
  const firstVisitBytes = bytes(server.sent.slice(before));
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0,
    downloadThroughput: -1, uploadThroughput: -1 });
  return { context, page, titleBytes, firstVisitBytes };
}

// 2. A second visit comes from the service worker's cache; so does a reload without a server.
async function laterVisits(visit, server) {
  const { page } = visit;
  const before = server.sent.length;
  await page.reload({ waitUntil: 'load' });
  await gameStarted(page);
  await titleReady(page);
  const secondBytes = bytes(server.sent.slice(before));
  check(secondBytes < 50e3, 'a second visit sends under 50 kB', `${secondBytes} bytes: ` +
    JSON.stringify(server.sent.slice(before).map((r) => `${r.path} ${r.bytes}`)));

  server.server.kill();
  await new Promise((r) => server.server.once('exit', r));
  await page.reload({ waitUntil: 'load' });
  await gameStarted(page);
  await titleReady(page);
  await shot(page, '2-offline-title');
  await titleListening(page);
  const screen = await CdpTouchscreen.of(page);
  await tapButton(page, screen.finger(0), 'StartButton');
  const s = await waitForState(page, 'stage 1 offline', (st) => st.GameStatus === 'PlayInGame');
  check(s.nowStageLv === 1, 'offline, the title and stage 1 play', `level ${s.nowStageLv}`);
  await page.close();
  return { secondBytes };
}

// 3. The error pages: a wasm that does not arrive, and a browser without WebAssembly.
async function errorPages(browser) {
  const broken = mkdtempSync(join(tmpdir(), 'ropewrap-site-'));
  for (const name of readdirSync(siteDir))
    if (!name.includes('.wasm')) symlinkSync(join(siteDir, name), join(broken, name));
  const server = await startServer(broken);
  try {
    const context = await browser.createBrowserContext();
    const page = await openPage(context, server.url);
    await page.waitForFunction(() => !!window.ropewrapError, { timeout: 60000 });
    const shown = await page.evaluate(() => ({
      error: window.ropewrapError,
      loadingHidden: document.getElementById('loading').hidden,
      retry: !!document.getElementById('retry').offsetParent,
    }));
    await shot(page, '3-error-missing-wasm');
    check(shown.loadingHidden && shown.retry && /\.wasm: HTTP 404/.test(shown.error.detail),
      'a missing wasm shows the error page with its name and a retry button',
      JSON.stringify(shown));
    // Retry asks for the files again.
    const before = server.sent.length;
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#retry')]);
    await page.waitForFunction(() => !!window.ropewrapError, { timeout: 60000 });
    check(server.sent.slice(before).some((r) => r.path.endsWith('.wasm')),
      'retry loads the page again');

    const bare = await openPage(context);
    await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
    await bare.goto(server.url, { waitUntil: 'load' });
    const error = await bare.evaluate(() => window.ropewrapError);
    await shot(bare, '4-error-no-webassembly');
    check(error && /WebAssembly/.test(error.text), 'without WebAssembly the page says so',
      JSON.stringify(error));
    await context.close();
  } finally {
    server.server.kill();
    rmSync(broken, { recursive: true, force: true });
  }
}

// 4. Closing the tab right after Next keeps the new level; a drag across a rotation ends as a
//    release, the card covers the paused game, and turning back resumes it.
async function lifecycleChecks(browser) {
  const server = await startServer(siteDir);
  const context = await browser.createBrowserContext();
  try {
    const url = `${server.url}?fixed-step=${1 / 60}`;
    let page = await openPage(context, url);
    await gameStarted(page);
    await titleReady(page);
    await titleListening(page);
    let screen = await CdpTouchscreen.of(page);
    let finger = screen.finger(0);
    await tapButton(page, finger, 'StartButton');
    await waitForState(page, 'stage 1', (st) => st.GameStatus === 'PlayInGame');
    const file = join(source, 'assets', 'stages', 'stage01.solution');
    await playScript(page, finger, parseScript(readFileSync(file, 'utf8'), file));
    await waitForState(page, 'the success panel', (st) => st.buttons.some((b) =>
      b.name === 'SuccessNext' && b.enabled));
    await tapButton(page, finger, 'SuccessNext');
    // Waits inside the page for the raised level, then closes at once.
    await page.evaluate(() => new Promise((done) => {
      const poll = () => {
        const s = JSON.parse(Module.ccall('ropewrap_state', 'string'));
        if (s.record && s.record.stageNo === 2) done();
        else requestAnimationFrame(poll);
      };
      poll();
    }));
    await page.close();
    page = await openPage(context, url);
    await gameStarted(page);
    let s = await titleReady(page);
    check(s.record.stageNo === 2, 'the tab closed right after Next keeps level 2',
      JSON.stringify(s.record));
    const opened = await lifecycle(page);
    check(opened.foreground && opened.returns === 0,
      'a page that has not been away has made no return to the foreground', JSON.stringify(opened));

    await titleListening(page);
    screen = await CdpTouchscreen.of(page);
    finger = screen.finger(0);
    await tapButton(page, finger, 'StartButton');
    s = await waitForState(page, 'stage 2 playable', (st) => st.GameStatus === 'PlayInGame' &&
      st.touchInput && st.fadeAlpha === 0);
    // A drag from the start point, held while the phone turns.
    const hand = await worldToPage(page, s.hand[0], s.hand[1]);
    await finger.down(hand);
    await nextFrames(page, 2);
    for (let i = 1; i <= 10; i++) {
      await finger.move([hand[0] + 4 * i, hand[1] - 6 * i]);
      await nextFrames(page, 1);
    }
    s = await state(page);
    const before = await lifecycle(page);
    check(s.handOn, 'the hand follows the drag', JSON.stringify(s.hand));
    await page.setViewport({ ...phone(2), width: 852, height: 393 });
    await page.waitForFunction(() => !document.getElementById('turn').hidden, { timeout: 10000 });
    await new Promise((r) => setTimeout(r, 300));
    await shot(page, '5-landscape-card');
    const paused = await frameInfo(page);
    await new Promise((r) => setTimeout(r, 400));
    const stillPaused = await frameInfo(page);
    s = await state(page);
    const away = await lifecycle(page);
    check(stillPaused.frame === paused.frame, 'landscape pauses the game under the card',
      `frames ${paused.frame} -> ${stillPaused.frame}`);
    check(!s.handOn, 'the rotation ended the drag as a release', JSON.stringify(s.hand));
    check(!away.foreground, 'the card sends the game to the background', JSON.stringify(away));
    await finger.move([hand[0] + 80, hand[1] - 10]);  // the finger moves on, off the game

    await page.setViewport(phone(2));
    await page.waitForFunction(() => document.getElementById('turn').hidden, { timeout: 10000 });
    await nextFrames(page, 3);
    const handAt = (await state(page)).hand;
    await finger.move([hand[0] + 60, hand[1] + 40]);
    await nextFrames(page, 3);
    s = await state(page);
    const back = await lifecycle(page);
    check(!s.handOn && JSON.stringify(s.hand) === JSON.stringify(handAt),
      'after turning back the old finger steers nothing', `${handAt} -> ${s.hand}`);
    check(back.foreground && back.returns === before.returns + 1,
      'turning back resumes with the foreground notice', JSON.stringify([before, back]));
    await finger.up();
    await nextFrames(page, 2);

    // A hidden tab ends a drag too, and coming back is a return to the foreground.
    await finger.down(await worldToPage(page, s.hand[0], s.hand[1]));
    await nextFrames(page, 2);
    await finger.move(hand);
    await nextFrames(page, 2);
    // The tab hidden and shown as the browser tells the page (a headless tab stays visible).
    const setVisibility = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true,
        get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setVisibility(true);
    await nextFrames(page, 2);
    await setVisibility(false);
    await nextFrames(page, 3);
    s = await state(page);
    const shown = await lifecycle(page);
    check(!s.handOn && shown.returns > back.returns,
      'a hidden tab ends the drag and its return is a foreground notice',
      JSON.stringify([s.handOn, back, shown]));
    await finger.up();
  } finally {
    await context.close();
    server.server.kill();
  }
}

// 6. A new version: the visit that finds it still plays the old one whole from the cache,
//    though the server has dropped the old files; the visit after plays the new one.
async function newVersion(browser) {
  const work = mkdtempSync(join(tmpdir(), 'ropewrap-versions-'));
  const root = join(work, 'root');
  const v2 = join(work, 'v2');
  mkdirSync(root);
  mkdirSync(v2);
  // The new version: the same game with its data under another hash, a new page and worker.
  const oldData = readdirSync(siteDir).find((n) => /^index\.[0-9a-f]{12}\.data$/.test(n));
  const newData = oldData.replace(/\.[0-9a-f]{12}\./, '.0123456789ab.');
  const page1 = readFileSync(join(siteDir, 'index.html'), 'utf8');
  const oldVersion = page1.match(/"version": "([0-9a-f]+)"/)[1];
  const newVersionName = 'fedcba987654';
  const renamed = (text) => text.replaceAll(oldData, newData).replaceAll(oldVersion, newVersionName);
  for (const name of readdirSync(siteDir)) {
    if (name.endsWith('.br') || name.endsWith('.gz')) continue;
    const target = name === oldData ? newData : name;
    if (name === 'index.html' || name === 'sw.js')
      writeFileSync(join(v2, target), renamed(readFileSync(join(siteDir, name), 'utf8')));
    else symlinkSync(join(siteDir, name), join(v2, target));
  }
  const publish = (dir) => {
    for (const name of readdirSync(root)) rmSync(join(root, name));
    for (const name of readdirSync(dir)) symlinkSync(join(dir, name), join(root, name));
  };
  publish(siteDir);
  const server = await startServer(root);
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context, server.url);
    await gameStarted(page);
    await page.waitForFunction(async () => !!navigator.serviceWorker.controller &&
      (await caches.keys()).length === 1, { timeout: cacheFillMs });
    publish(v2);
    const before = server.sent.length;
    await page.reload({ waitUntil: 'load' });
    await gameStarted(page);
    await titleReady(page);
    const during = await page.evaluate(() => window.ropewrapVersion);
    check(during === oldVersion && !server.sent.slice(before).some((r) => r.status === 404),
      'the visit that finds a new version plays the old one from its cache',
      `${during}; ${JSON.stringify(server.sent.slice(before).map((r) => `${r.path} ${r.status}`))}`);
    await page.waitForFunction((v) => caches.keys().then((k) => k.length === 1 &&
      k[0] === `ropewrap-${v}`), { timeout: cacheFillMs }, newVersionName);
    await page.reload({ waitUntil: 'load' });
    await gameStarted(page);
    await titleReady(page);
    const after = await page.evaluate(() => window.ropewrapVersion);
    check(after === newVersionName, 'the next visit plays the new version, the old cache gone',
      after);
  } finally {
    await context.close();
    server.server.kill();
    rmSync(work, { recursive: true, force: true });
  }
}

// 7. --https: the certificate checks out against the local authority, and a browser that
//    trusts the authority's certificate keeps the game offline over it.
async function overHttps() {
  const caDir = mkdtempSync(join(tmpdir(), 'ropewrap-ca-'));
  const server = await startServer(siteDir, ['--https', '--ca-dir', caDir]);
  let browser = null;
  try {
    const ca = readFileSync(join(caDir, 'ropewrap-ca.crt'));
    const answer = await new Promise((done, fail) => {
      https.get(server.url, { ca, headers: { 'Accept-Encoding': 'br' } }, (response) => {
        response.resume();
        done({ status: response.statusCode, encoding: response.headers['content-encoding'] });
      }).on('error', fail);
    });
    check(answer.status === 200 && answer.encoding === 'br',
      'over --https the certificate is signed by the local authority', JSON.stringify(answer));
    // Chromium trusts the server's key as it would a certificate from a trusted authority.
    const der = execFileSync('openssl', ['x509', '-in', join(caDir, 'server.crt'), '-pubkey',
      '-noout']);
    const spki = createHash('sha256').update(execFileSync('openssl', ['pkey', '-pubin',
      '-outform', 'der'], { input: der })).digest('base64');
    browser = await launchChromium({ args: [`--ignore-certificate-errors-spki-list=${spki}`] });
    const page = await openPage(browser.defaultBrowserContext(), server.url);
    await gameStarted(page);
    const kept = await page.waitForFunction(async () => window.isSecureContext &&
      !!(await navigator.serviceWorker.ready).active, { timeout: cacheFillMs }).then(() => true,
      () => false);
    check(kept, 'over --https the service worker keeps the game');
  } finally {
    if (browser) await closeBrowser(browser);
    server.server.kill();
    rmSync(caDir, { recursive: true, force: true });
  }
}

// 8. Safe areas: under a notch and above a home bar the game keeps out of both.
async function safeAreas(browser) {
  const server = await startServer(siteDir);
  const url = server.url;
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context);
    const cdp = await page.createCDPSession();
    const insets = { top: 47, bottom: 34, left: 0, right: 0 };
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.goto(url, { waitUntil: 'load' });
    await gameStarted(page);
    await titleReady(page);
    const placed = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      const at = (x, y) => JSON.parse(Module.ccall('ropewrap_frame', 'string',
        ['number', 'number'], [x, y])).page;
      return { canvas: [r.top, r.bottom], viewTop: at(270, 0)[1], viewBottom: at(270, 960)[1] };
    });
    await shot(page, '7-safe-areas');
    const bottom = 852 - insets.bottom;
    check(placed.canvas[0] === insets.top && placed.canvas[1] === bottom &&
      placed.viewTop >= insets.top - 0.5 && placed.viewBottom <= bottom + 0.5,
    'the game stays inside the safe area', JSON.stringify(placed));
  } finally {
    await context.close();
    server.server.kill();
  }
}

// 5. The installed app: Chromium's app window (a display is needed: xvfb-run) gives the page
//    the manifest's standalone display.
async function installedApp(url) {
  const profile = mkdtempSync(join(tmpdir(), 'ropewrap-app-'));
  const args = [`--user-data-dir=${profile}`, `--app=${url}`, '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: option('--chromium',
    '/usr/bin/chromium'), headless: false, args, defaultViewport: null, protocolTimeout: 240000 });
  try {
    const target = await browser.waitForTarget((t) => t.type() === 'page' &&
      t.url().startsWith(url), { timeout: 30000 });
    const page = await target.page();
    collectConsole(page, log);
    await page.setViewport(phone(2));
    await gameStarted(page);
    await titleReady(page);
    await titleListening(page);
    const standalone = await page.evaluate(() =>
      window.matchMedia('(display-mode: standalone)').matches);
    await shot(page, '6-installed-app');
    check(standalone, 'the app window has the standalone display');
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
  }
}

async function main() {
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const browser = await launchChromium({ ratio: 2 });
  const figures = {};
  try {
    // --only NAME runs one part: visits, errors, safe, lifecycle, versions, https.
    const only = option('--only', '');
    const part = (name) => !only || only === name;
    if (part('visits')) {
      const server = await startServer(siteDir);
      // A failed step must not leave the server running: it holds the test's output open,
      // and ctest then waits out the whole timeout.
      try {
        const visit = await firstVisit(browser, server);
        figures.bytesToTitle = visit.titleBytes;
        figures.bytesFirstVisit = visit.firstVisitBytes;
        await installedApp(server.url);
        Object.assign(figures, await laterVisits(visit, server));
      } finally {
        server.server.kill();
      }
    }
    if (part('errors')) await errorPages(browser);
    if (part('safe')) await safeAreas(browser);
    if (part('lifecycle')) await lifecycleChecks(browser);
    if (part('versions')) await newVersion(browser);
    if (part('https')) await overHttps();
  } catch (e) {
    results.fail(e);
  } finally {
    writeFileSync(join(outDir, 'console.log'), log.join('\n') + '\n');
    writeFileSync(join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
    await closeBrowser(browser);
  }
  console.log(`web app: ${JSON.stringify(figures)}`);
  if (results.failures > 0) console.log(`page console: ${join(outDir, 'console.log')}`);
  results.finish();
}

main().catch((e) => {
  results.fail(e);
  results.finish();
});
