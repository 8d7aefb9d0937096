// SPDX-License-Identifier: GPL-3.0-or-later
// Reads APRS frames (TNC2 monitor lines), one a line on standard input, and prints
// what js-aprs-fap makes of each: one line of tab-separated key=value pairs, e.g.
//   type=location	latitude=40	longitude=-90	wx.temp=-20.6	utc=15 19:05
// Usage: node fap_decode.js MODULE_DIR < frames.txt
const path = require('path');
const { aprsParser } = require(path.resolve(process.argv[2], 'node_modules', 'js-aprs-fap'));
const parser = new aprsParser();
const lines = require('fs').readFileSync(0, 'utf8').split('\n').filter((l) => l.length > 0);
const two = (n) => String(n).padStart(2, '0');
for (const line of lines) {
  const p = parser.parseaprs(line);
  const out = [];
  for (const key of ['type', 'resultcode', 'latitude', 'longitude', 'symboltable', 'symbolcode', 'status', 'comment'])
    if (p[key] !== undefined) out.push(`${key}=${p[key]}`);
  if (p.wx) for (const [k, v] of Object.entries(p.wx)) if (v !== undefined) out.push(`wx.${k}=${v}`);
  if (p.timestamp !== undefined) {
    const t = new Date(p.timestamp * 1000);
    out.push(`utc=${two(t.getUTCDate())} ${two(t.getUTCHours())}:${two(t.getUTCMinutes())}`);
  }
  console.log(out.join('\t'));
}
