// penlink end to end: the add-on with both pen libraries, a fake access point on the loopback
// and the fake USB receiver library. Every wait ends on an event.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const net = require('node:net');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');

const addonPath = path.join(process.env.PENLINK_DIR, 'penlink.node');

// A free port below the kernel's ephemeral range, where no outgoing connection of another
// program can take it before the library binds it.
function freePort() {
  const tryPort = (resolve) => {
    const port = 20000 + Math.floor(Math.random() * 12000);
    const s = net.createServer();
    s.once('error', () => tryPort(resolve));
    s.listen(port, '0.0.0.0', () => s.close(() => resolve(port)));
  };
  return new Promise(tryPort);
}

// Collects the events of every callback; `until` resolves when a predicate over them holds.
function collector() {
  const events = [];
  let waiters = [];
  const push = (e) => {
    events.push(e);
    waiters = waiters.filter((w) => !(w.pred(events) && (w.resolve(), true)));
  };
  const until = (pred) => new Promise((resolve) => {
    if (pred(events)) resolve(); else waiters.push({ pred, resolve });
  });
  const callbacks = [
    (time, pen, kind, text, x, y, pressure) => push({ cb: 'stroke', time, pen, kind, text, x, y, pressure }),
    (time, pen, kind, battery, memoryPercent, memoryBytes, hw, sw) =>
      push({ cb: 'info', pen, kind, battery, memoryPercent, memoryBytes, hw, sw }),
    (time, pen, kind) => push({ cb: 'connect', pen, kind }),
    (time, pen, kind) => push({ cb: 'disconnect', pen, kind }),
    (time, pen, kind, level) => push({ cb: 'memory', pen, kind, level }),
    (time, pen, kind, level) => push({ cb: 'battery', pen, kind, level }),
    (code) => push({ cb: 'startError', code }),
  ];
  return { events, until, callbacks };
}

// Runs `script` in a child node process (with this process's environment) and returns it.
function runChild(script, env) {
  return spawnSync(process.execPath, ['-e', script], {
    env: { ...process.env, ...env }, encoding: 'utf8', timeout: 60000,
  });
}

test('the two functions are enumerable, as those of Node\'s own modules', () => {
  const penlink = require(addonPath);
  assert.deepStrictEqual(Object.keys(penlink).sort(), ['startThread', 'stopThread']);
  assert.deepStrictEqual(Object.keys({ ...penlink }).sort(), ['startThread', 'stopThread']);
});

test('access-point and receiver pens reach JavaScript', async () => {
  const port = await freePort();
  process.env.QUILLET_AP_PORT = String(port);
  process.env.QUILLET_FAKE_RECEIVER_PEN = 'UP-0007';
  const penlink = require(addonPath);
  const c = collector();
  penlink.startThread(...c.callbacks);
  const ap = spawn(process.env.FAKE_ACCESS_POINT, ['--port', String(port), '--pen', 'BP2-JS-1', '--points', '2']);
  const apDone = new Promise((resolve) => ap.on('exit', resolve));
  const strokeEnd = (pen) => (ev) => ev.some((e) => e.cb === 'stroke' && e.pen === pen && e.text === 'penUp');
  const startError = c.until((ev) => ev.some((e) => e.cb === 'startError')).then(() => {
    throw new Error('the access-point library did not start');
  });
  await Promise.race([c.until(strokeEnd('BP2-JS-1')), startError]);
  await c.until(strokeEnd('UP-0007'));
  await c.until((ev) => ev.some((e) => e.cb === 'battery'));
  penlink.stopThread();
  await apDone;

  const of = (pen) => c.events.filter((e) => e.pen === pen);
  const ap1 = of('BP2-JS-1');
  assert.deepStrictEqual(ap1.slice(0, 3).map((e) => e.cb), ['connect', 'info', 'stroke']);
  assert.strictEqual(ap1[0].kind, 10);
  assert.deepStrictEqual(
    { battery: ap1[1].battery, memoryPercent: ap1[1].memoryPercent, memoryBytes: ap1[1].memoryBytes,
      hw: ap1[1].hw, sw: ap1[1].sw },
    { battery: 80, memoryPercent: 30, memoryBytes: 4096, hw: '1.2.3', sw: '2.8.0' });
  const strokes = ap1.filter((e) => e.cb === 'stroke');
  assert.deepStrictEqual(strokes.map((e) => e.text), ['penDown', '1.2.3.4', '1.2.3.4', '1.2.3.4', 'penUp']);
  assert.deepStrictEqual([strokes[1].x, strokes[1].y, strokes[1].pressure], [1000, 2000, 512]);
  assert.deepStrictEqual(strokes[4], { ...strokes[4], x: 0, y: 0, pressure: 0 });

  const rx = of('UP-0007');
  assert.strictEqual(rx[0].cb, 'connect');
  assert.strictEqual(rx[0].kind, 3);
  assert.ok(!rx.some((e) => e.cb === 'info'), 'no information handler is set for the receiver');
  const rxStrokes = rx.filter((e) => e.cb === 'stroke').map((e) => e.text);
  assert.deepStrictEqual(rxStrokes, ['penDown', '0.0.1.2', '0.0.1.2', '0.0.1.2', 'penUp']);
  assert.strictEqual(rx.find((e) => e.cb === 'battery').level, 77);
  assert.ok(!c.events.some((e) => e.cb === 'startError'));
});

test('a busy access-point port is reported once while receiver pens still work', () => {
  const script = `
    const net = require('node:net');
    const penlink = require(${JSON.stringify(addonPath)});
    const blocker = net.createServer().listen(0, '0.0.0.0', () => {
      process.env.QUILLET_AP_PORT = String(blocker.address().port);
      process.env.QUILLET_FAKE_RECEIVER_PEN = 'UP-0008';
      const errors = [];
      let penUp = null;
      const noop = () => {};
      // The receiver's stroke and the start error come in the order the libraries raised them.
      const finish = () => {
        if (penUp === null || errors.length === 0) return;
        penlink.stopThread();
        blocker.close();
        console.log(JSON.stringify({ errors, pen: penUp }));
      };
      penlink.startThread((t, pen, kind, text) => {
        if (text === 'penUp') {
          penUp = pen;
          finish();
        }
      }, noop, noop, noop, noop, noop, (code) => {
        errors.push(code);
        finish();
      });
    });`;
  const child = runChild(script, {});
  assert.strictEqual(child.status, 0, child.stderr);
  const lines = child.stdout.trim().split('\n');
  assert.deepStrictEqual(JSON.parse(lines[lines.length - 1]), { errors: [-4], pen: 'UP-0008' });
});

test('stopThread ends the worker and the process exits, also when no event came', () => {
  const script = `
    const penlink = require(${JSON.stringify(addonPath)});
    const noop = () => {};
    process.env.QUILLET_FAKE_RECEIVER_PEN = '';
    penlink.startThread(noop, noop, noop, noop, noop, noop, noop);
    assert = require('node:assert');
    assert.throws(() => penlink.startThread(noop, noop, noop, noop, noop, noop, noop), /Only one work item/);
    assert.throws(() => penlink.startThread(noop), TypeError);
    penlink.stopThread();
    // Once the first run has finished, a new one runs again, and stops again.
    setTimeout(function again() {
      try {
        penlink.startThread(noop, noop, noop, noop, noop, noop, noop);
      } catch (e) {
        return setImmediate(again);
      }
      penlink.stopThread();
      console.log('restarted');
    }, 0);`;
  const child = runChild(script, { QUILLET_AP_PORT: '0' });
  assert.strictEqual(child.status, 0, child.stderr);
  assert.match(child.stdout, /restarted/);
});

// A process that ends without stopThread (process.exit, an uncaught exception, a throw inside a
// callback) ends by itself: the worker is released when the process exits.
test('the process ends by itself when it exits without stopThread', () => {
  const cases = [
    { name: 'process.exit', onPenUp: 'process.exit(3)', status: 3 },
    { name: 'uncaught exception', onPenUp: 'setTimeout(() => { throw new Error("left unhandled"); }, 0)', status: 1,
      stderr: /left unhandled/ },
    { name: 'throw inside a callback', onPenUp: 'throw new Error("thrown by onStroke")', status: 1,
      stderr: /thrown by onStroke/ },
  ];
  for (const c of cases) {
    const script = `
      const penlink = require(${JSON.stringify(addonPath)});
      const noop = () => {};
      penlink.startThread((t, pen, kind, text) => {
        if (text === 'penUp') { ${c.onPenUp}; }
      }, noop, noop, noop, noop, noop, noop);`;
    const child = runChild(script, { QUILLET_AP_PORT: '0', QUILLET_FAKE_RECEIVER_PEN: 'UP-EXIT' });
    assert.strictEqual(child.signal, null, `${c.name}: the process hung and was killed`);
    assert.strictEqual(child.status, c.status, `${c.name}: ${child.stderr}`);
    if (c.stderr) assert.match(child.stderr, c.stderr, c.name);
  }
});

// While JavaScript is slow, at most 1000 records wait for it and the libraries' threads wait
// with the full-queue notice; nothing is lost.
test('a slow callback makes the producers wait with the full-queue notice', async () => {
  const fs = require('node:fs');
  const port = await freePort();
  const out = path.join(process.env.TMPDIR || '/tmp', `penlink-slow-${process.pid}.txt`);
  const points = 2500;
  const script = `
    const fs = require('node:fs');
    const { spawn } = require('node:child_process');
    const penlink = require(${JSON.stringify(addonPath)});
    const noop = () => {};
    const strokes = [];
    let waited = false;
    penlink.startThread((t, pen, kind, text, x) => {
      if (!waited) {
        // Slow until the library says its queue is full (the test's time-out bounds it).
        waited = true;
        const deadline = Date.now() + 50000;
        while (!fs.readFileSync(${JSON.stringify(out)}, 'utf8').includes('队列已满，请等待') && Date.now() < deadline);
      }
      strokes.push(text === '1.2.3.4' ? x : text);
      if (text !== 'penUp') return;
      penlink.stopThread();
      ap.on('exit', () => console.log(JSON.stringify(strokes)));
    }, noop, noop, noop, noop, noop, noop);
    const ap = spawn(process.env.FAKE_ACCESS_POINT,
      ['--port', '${port}', '--pen', 'BP2-SLOW', '--points', '${points}'], { stdio: 'ignore' });`;
  const outFd = fs.openSync(out, 'w');
  const child = spawnSync(process.execPath, ['-e', script], {
    env: { ...process.env, QUILLET_AP_PORT: String(port), QUILLET_FAKE_RECEIVER_PEN: '' },
    stdio: ['ignore', outFd, 'pipe'], encoding: 'utf8', timeout: 60000,
  });
  fs.closeSync(outFd);
  const text = fs.readFileSync(out, 'utf8');
  fs.unlinkSync(out);
  assert.strictEqual(child.status, 0, child.stderr);
  assert.match(text, /队列已满，请等待\n/);
  const lines = text.trim().split('\n');
  const strokes = JSON.parse(lines[lines.length - 1]);
  assert.strictEqual(strokes.length, points + 3);
  assert.strictEqual(strokes[0], 'penDown');
  assert.strictEqual(strokes[strokes.length - 1], 'penUp');
  // Every point, in order: the first at x 1000, then one step of 5 each.
  const xs = strokes.slice(1, -1);
  assert.ok(xs.every((x, i) => x === 1000 + 5 * i), 'points lost or out of order');
});
