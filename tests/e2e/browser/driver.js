// Drives Debian's headless Chromium through puppeteer-core for the web
// door's end-to-end test, one command per line on standard input, one JSON
// answer per line on standard output:
//
//   {"op":"open","url":"http://127.0.0.1:PORT/"}   the page, its terminal ready
//   {"op":"wait","text":"...","ms":10000}            until a rendered row shows it
//   {"op":"type","text":"Jane Public"}               keys as typed on a keyboard
//   {"op":"press","key":"Enter"}                     one named key (Backspace, ArrowUp...)
//   {"op":"screen"}                                  the rendered rows, blanks at ends cut
//   {"op":"cell","row":1,"col":1}                    a cell's glyph and colours as drawn
//   {"op":"header"}                                  the line above the terminal
//   {"op":"shot","path":"/tmp/x.png"}                a screenshot
//   {"op":"close"}                                   closes the tab, then the browser
//
// What is read is what the page drew: the rows and spans of xterm.js's DOM
// renderer and their computed colours, not the terminal's buffer.  The
// whole run is bounded: past BROWSER_LIMIT_MS (default 120 s) it ends.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const puppeteer = require('puppeteer-core');

const limit = Number(process.env.BROWSER_LIMIT_MS || 120000);
setTimeout(() => { console.log(JSON.stringify({ok: false, error: 'time limit'})); process.exit(3); }, limit).unref();

let browser = null;
let page = null;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tesk-chromium-'));

function rendered() {
  const rows = Array.from(document.querySelectorAll('.xterm-rows > div'));
  return rows.map((row) => row.textContent.replace(/\u00a0/g, ' ').replace(/\s+$/, ''));
}

function cellAt(row, col) {
  const line = document.querySelectorAll('.xterm-rows > div')[row - 1];
  if (!line) return null;
  let at = 0;
  const walk = (node) => {
    for (const child of node.childNodes) {
      if (child.nodeType === Node.TEXT_NODE) {
        const text = child.textContent;
        if (col - 1 < at + text.length) return {node: child.parentElement, glyph: text[col - 1 - at]};
        at += text.length;
      } else {
        const found = walk(child);
        if (found) return found;
      }
    }
    return null;
  };
  const found = walk(line);
  if (!found) return {glyph: ' ', fg: null, bg: null};
  const style = getComputedStyle(found.node);
  let bg = style.backgroundColor;
  if (bg === 'rgba(0, 0, 0, 0)' || bg === 'transparent') bg = getComputedStyle(document.querySelector('.xterm-viewport') || document.body).backgroundColor;
  return {glyph: found.glyph, fg: style.color, bg: bg};
}

async function run(command) {
  switch (command.op) {
    case 'open': {
      browser = await puppeteer.launch({
        executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'],
      });
      page = await browser.newPage();
      await page.setViewport({width: 1100, height: 700});
      await page.goto(command.url, {waitUntil: 'load', timeout: 20000});
      await page.waitForSelector('.xterm-rows > div', {timeout: 20000});
      await page.focus('.xterm-helper-textarea');
      return {ok: true};
    }
    case 'wait': {
      const until = Date.now() + (command.ms || 10000);
      let rows = [];
      while (Date.now() < until) {
        rows = await page.evaluate(rendered);
        if (rows.some((row) => row.includes(command.text))) return {ok: true};
        await new Promise((r) => setTimeout(r, 50));
      }
      return {ok: false, rows};
    }
    case 'type':
      await page.keyboard.type(command.text, {delay: 5});
      return {ok: true};
    case 'press':
      await page.keyboard.press(command.key);
      return {ok: true};
    case 'screen':
      return {ok: true, rows: await page.evaluate(rendered)};
    case 'cell':
      return {ok: true, cell: await page.evaluate(cellAt, command.row, command.col)};
    case 'header':
      return {ok: true, text: await page.evaluate(() => document.getElementById('board').textContent.replace(/\s+/g, ' ').trim())};
    case 'state':
      return {ok: true, text: await page.evaluate(() => document.getElementById('state').textContent)};
    case 'shot':
      await page.screenshot({path: command.path});
      return {ok: true};
    case 'close':
      await page.close();
      page = null;
      await browser.close();
      browser = null;
      return {ok: true};
    default:
      return {ok: false, error: 'no such op'};
  }
}

(async () => {
  const lines = readline.createInterface({input: process.stdin});
  for await (const line of lines) {
    if (!line.trim()) continue;
    let answer;
    try {
      answer = await run(JSON.parse(line));
    } catch (e) {
      answer = {ok: false, error: String(e && e.message || e)};
    }
    console.log(JSON.stringify(answer));
  }
  if (browser) await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
})();
