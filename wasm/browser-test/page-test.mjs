// The web page in headless Chromium, as a user drives it: an example one
// click away, reference inputs pasted into the text area and run with
// Ctrl+Enter, others opened with the file picker, a failing input; each time
// the report shown and the RESULTS.DAT downloaded are compared with the
// expected bytes, and the picture and the table with those of the native
// companion. Then the page at a phone's width, and the screenshots.
//
//   node page-test.mjs --page build/wasm/page --program build/default/src/app/tensorstate \
//     --companion build/default/src/mohr/tensorstate-mohr [--every N] [--screenshot FILE] \
//     [--phone-screenshot FILE] FOLDER...
//
// Each FOLDER holds DATOS.DAT with its RESULTS.DAT, or folders that do; of
// the reference cases every Nth is taken (default 10), and those that pause.
// Prints what it checked and the times, and exits 1 on the first difference.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import puppeteer from "puppeteer-core";
import { serve } from "../serve.mjs";

const options = { every: 10, folders: [] };
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  const value = () => process.argv[++i];
  if (arg === "--page") options.page = value();
  else if (arg === "--program") options.program = resolve(value());
  else if (arg === "--companion") options.companion = resolve(value());
  else if (arg === "--every") options.every = Number(value());
  else if (arg === "--screenshot") options.screenshot = value();
  else if (arg === "--phone-screenshot") options.phoneScreenshot = value();
  else if (arg === "--chromium") options.chromium = value();
  else options.folders.push(arg);
}
if (!options.page || !options.program || !options.companion) {
  console.error("usage: page-test.mjs --page FOLDER --program PROGRAM --companion PROGRAM [FOLDER...]");
  process.exit(2);
}

const fail = (message) => {
  console.error(`FAIL ${message}`);
  process.exitCode = 1;
  throw new Error(message);
};

const latin1 = (bytes) => Buffer.from(bytes).toString("latin1");
const shown = (bytes) => latin1(bytes).split("\r\n").join("\n");

const inputFolders = (folder) => {
  if (existsSync(join(folder, "DATOS.DAT"))) return [folder];
  return readdirSync(folder).sort().map((name) => join(folder, name))
    .filter((f) => existsSync(join(f, "DATOS.DAT")));
};

// What the native programs make of `input`: the report, its exit status and
// diagnostic line, the picture and the table.
const expected = (input) => {
  const scratch = mkdtempSync(join(tmpdir(), "page-test-"));
  try {
    writeFileSync(join(scratch, "DATOS.DAT"), input);
    const report = spawnSync(options.program, [], { cwd: scratch, input: "" });
    const companion = spawnSync(options.companion, [], { cwd: scratch });
    const read = (name) => (existsSync(join(scratch, name)) ? readFileSync(join(scratch, name)) : null);
    return {
      status: report.status,
      diagnostic: latin1(report.stderr).split("\n")[0].replace(`, file ${scratch}/`, ", file /"),
      report: read("RESULTS.DAT"),
      picture: companion.status === 0 ? read("MOHR.SVG") : null,
      table: companion.stdout.toString("utf8"),
      companionStatus: companion.status,
    };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
};

const server = await serve(options.page, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const downloads = mkdtempSync(join(tmpdir(), "page-downloads-"));
const browser = await puppeteer.launch({
  executablePath: options.chromium || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions"],
});
let checked = 0;
try {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.url()}: ${r.status()}`); });
  const session = await page.createCDPSession();
  await session.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await page.setViewport({ width: 1600, height: 1000 });

  const runs = () => page.$eval("body", (b) => Number(b.dataset.runs || 0));
  const waitForRun = async (before) => {
    await page.waitForFunction((n) => Number(document.body.dataset.runs || 0) > n, { timeout: 20000 },
      before);
  };
  const pageState = () => page.evaluate(async () => {
    const link = document.getElementById("download");
    const picture = document.querySelector("#picture img");
    const bytes = async (href) => Array.from(new Uint8Array(await (await fetch(href)).arrayBuffer()));
    return {
      status: Number(document.body.dataset.exitStatus),
      report: document.getElementById("report").textContent,
      download: link.hidden ? null : await bytes(link.href),
      failureShown: !document.getElementById("failure").hidden,
      diagnostic: document.getElementById("diagnostic").textContent,
      pauseShown: !document.getElementById("pause").hidden,
      picture: picture === null ? null : await bytes(picture.src),
      pictureDrawn: picture !== null && picture.complete && picture.naturalWidth > 0,
      table: document.getElementById("table").textContent,
    };
  });
  const compare = async (what, input, pauses, reference = null) => {
    const want = expected(input);
    if (reference !== null && !(want.report !== null && want.report.equals(reference)))
      fail(`${what}: the native program's report is not the folder's RESULTS.DAT`);
    const got = await pageState();
    if (got.status !== want.status) fail(`${what}: exit status ${got.status}, expected ${want.status}`);
    if (got.report !== (want.report === null ? "" : shown(want.report)))
      fail(`${what}: the report shown differs`);
    if (want.report !== null && !Buffer.from(got.download).equals(want.report))
      fail(`${what}: the RESULTS.DAT offered differs`);
    if (want.status !== 0 && !(got.failureShown && got.diagnostic.split("\n")[0] === want.diagnostic))
      fail(`${what}: failure shown as ${JSON.stringify(got.diagnostic)}, expected ${want.diagnostic}`);
    if (got.pauseShown !== pauses > 0) fail(`${what}: the pause ${got.pauseShown ? "" : "not "}shown`);
    if (got.table !== want.table) fail(`${what}: the companion's table differs`);
    if (want.picture !== null && !(got.pictureDrawn && Buffer.from(got.picture).equals(want.picture)))
      fail(`${what}: the picture differs or is not drawn`);
    ++checked;
  };

  // The time to the first report: the page loaded, one click on an example.
  const started = Date.now();
  await page.goto(url, { waitUntil: "load" });
  await page.waitForFunction(() => document.body.dataset.ready === "yes", { timeout: 20000 });
  await page.click('[data-example="stress-to-strain"]');
  await waitForRun(0);
  const firstReport = Date.now() - started;
  const example = readFileSync("examples/stress-to-strain/DATOS.DAT");
  await compare("example stress-to-strain", example, 0);
  if (!(await pageState()).report.includes("CON TEORIA DE ELASTICIDAD")) fail("example: no elastic section");

  // The download link gives the exact bytes, as a file.
  await page.click("#download");
  const saved = join(downloads, "RESULTS.DAT");
  for (let i = 0; i < 100 && !existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 50));
  if (!existsSync(saved) || !readFileSync(saved).equals(readFileSync("examples/stress-to-strain/RESULTS.DAT")))
    fail("the downloaded RESULTS.DAT differs from the example's");
  if (options.screenshot) await page.screenshot({ path: options.screenshot, fullPage: true });

  // Reference inputs, pasted (the text area keeps only LF line ends) and run
  // from the keyboard; every third opened with the file picker instead, as
  // its exact bytes.
  // Of the reference cases every Nth, and every one that pauses.
  const folders = options.folders.flatMap(inputFolders);
  const pausesOf = (folder) => {
    const caseFile = join(folder, "case.json");
    return existsSync(caseFile) ? JSON.parse(readFileSync(caseFile)).pauses || 0 : 0;
  };
  const sample = folders.filter((f, i) => !f.includes("case_") || i % options.every === 0 ||
    pausesOf(f) > 0);
  const runTimes = [];
  for (const [i, folder] of sample.entries()) {
    const input = readFileSync(join(folder, "DATOS.DAT"));
    const pauses = pausesOf(folder);
    const before = await runs();
    const t = Date.now();
    if (i % 3 === 2) {
      const picker = await page.$("#file");
      await picker.uploadFile(resolve(folder, "DATOS.DAT"));
    } else {
      await page.focus("#datos");
      await page.evaluate(() => document.getElementById("datos").select());
      await page.evaluate((text) => document.execCommand("insertText", false, text), latin1(input));
      await page.keyboard.down("Control");
      await page.keyboard.press("Enter");
      await page.keyboard.up("Control");
    }
    await waitForRun(before);
    runTimes.push(Date.now() - t);
    const given = i % 3 === 2 ? input : Buffer.from(latin1(input).replace(/\r\n/g, "\n"), "latin1");
    await compare(folder, given, pauses, readFileSync(join(folder, "RESULTS.DAT")));
  }

  // A failing input: the report keeps what was written, the failure shows.
  const cut = Buffer.from(latin1(example).split("\n").slice(0, 13).join("\n") + "\n", "latin1");
  const before = await runs();
  await page.focus("#datos");
  await page.evaluate(() => document.getElementById("datos").select());
  await page.evaluate((text) => document.execCommand("insertText", false, text), latin1(cut));
  await page.click("#run");
  await waitForRun(before);
  await compare("input cut after line 13", Buffer.from(latin1(cut).replace(/\r\n/g, "\n"), "latin1"), 0);

  // Keyboard: from the text area, Tab reaches the file picker and the Run button.
  await page.focus("#datos");
  const focusOrder = [];
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.press("Tab");
    focusOrder.push(await page.evaluate(() => document.activeElement.id));
  }
  if (focusOrder.join(",") !== "file,run") fail(`Tab from the text area goes to ${focusOrder}`);

  // A phone's width: nothing wider than the screen but the report's own scroller.
  await page.setViewport({ width: 375, height: 800, isMobile: true, hasTouch: true });
  const beforePhone = await runs();
  await page.click('[data-example="stress-only"]');
  await waitForRun(beforePhone);
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  if (overflow > 0) fail(`at 375 px the page is ${overflow} px wider than the screen`);
  if (options.phoneScreenshot) await page.screenshot({ path: options.phoneScreenshot });

  if (errors.length > 0) fail(`the page reported errors: ${errors.join("; ")}`);
  const mean = runTimes.reduce((a, b) => a + b, 0) / Math.max(1, runTimes.length);
  console.log(`page test: ${checked} runs compared, 0 differ; first report ${firstReport} ms after ` +
    `the page was asked for; a run of both programs ${mean.toFixed(0)} ms on average`);
} finally {
  await browser.close();
  server.close();
  rmSync(downloads, { recursive: true, force: true });
}
