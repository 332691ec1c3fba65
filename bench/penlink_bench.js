// penlink to JavaScript: pen events per second, and the latency from an access point's send
// to the onStroke callback (median and p99), with an access point played here on the loopback.
//   node penlink_bench.js <folder of penlink.node>    prints one JSON line
'use strict';
const net = require('node:net');
const path = require('node:path');

const table = Array.from({ length: 256 }, (_, i) => {
  let c = i;
  for (let b = 0; b < 8; b++) c = c & 0x80 ? ((c << 1) ^ 0x07) & 0xff : (c << 1) & 0xff;
  return c;
});
const crc8 = (bytes) => bytes.reduce((c, b) => table[c ^ b], 0) ^ 0x55;
const frame = (code, payload = []) => {
  const f = [0x02, code, payload.length, ...payload];
  return Buffer.from([...f, crc8(f)]);
};
// One absolute point as a package with the given index.
const pointPackage = (index, x) => frame(0x9f, [(index & 31) << 3 | 4, 0, 2, x & 0xff, x >> 8, 10, 0, 0, 0]);

const answers = {
  0x14: () => frame(0x94, [...Buffer.from('BP2-BENCH-1')]),
  0x13: () => frame(0x93, [1, 2, 3, 4, 5, 6]),
  0x18: () => frame(0x98, [80, 30, 0, 16, 0, 0, 0x80, 2, 0x23, 1]),
  0x0f: () => frame(0x8f, [1, ...Buffer.from('TD-101')]),
  0x12: () => frame(0x92, [0]),
  0x11: () => frame(0x91),
};

async function main() {
  const penlink = require(path.resolve(process.argv[2], 'penlink.node'));
  const port = await new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const p = s.address().port;
      s.close(() => resolve(p));
    });
  });
  process.env.QUILLET_AP_PORT = String(port);
  process.env.QUILLET_FAKE_RECEIVER_PEN = '';
  let onPoint = null;
  let dataOn;
  const dataStarted = new Promise((resolve) => { dataOn = resolve; });
  const noop = () => {};
  penlink.startThread((t, pen, kind, text) => { if (onPoint && text !== 'penUp') onPoint(); },
    noop, noop, noop, noop, noop, noop);

  const socket = await new Promise((resolve) => {
    const tryConnect = () => {
      const s = net.connect(port, '127.0.0.1', () => resolve(s));
      s.on('error', () => setImmediate(tryConnect));
    };
    tryConnect();
  });
  socket.setNoDelay(true);
  let pending = Buffer.alloc(0);
  socket.on('data', (chunk) => {
    pending = Buffer.concat([pending, chunk]);
    while (pending.length >= 3 && pending.length >= pending[2] + 4) {
      const code = pending[1];
      pending = pending.subarray(pending[2] + 4);
      if (answers[code]) socket.write(answers[code]());
      if (code === 0x12) dataOn();
    }
  });
  await dataStarted;

  // Throughput: a burst of packages, counted as they reach JavaScript.
  const burst = 20000;
  let index = 0;
  let seen = 0;
  const start = process.hrtime.bigint();
  await new Promise((resolve) => {
    onPoint = () => { if (++seen === burst) resolve(); };
    const chunk = [];
    for (let i = 0; i < burst; i++) chunk.push(pointPackage(index++, i));
    socket.write(Buffer.concat(chunk));
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;

  // Latency: one package at a time.
  const micros = [];
  for (let i = 0; i < 1000; i++) {
    const sent = process.hrtime.bigint();
    await new Promise((resolve) => {
      onPoint = resolve;
      socket.write(pointPackage(index++, i));
    });
    micros.push(Number(process.hrtime.bigint() - sent) / 1000);
  }
  micros.sort((a, b) => a - b);
  penlink.stopThread();
  socket.destroy();
  console.log(JSON.stringify({ eventsPerSecond: burst / seconds, medianUs: micros[500], p99Us: micros[990] }));
}

main();
