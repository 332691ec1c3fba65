// Prints the pen events penlink delivers, until an access-point pen has finished a stroke.
//   node print_strokes.js <folder of penlink.node> [fake_access_point program]
'use strict';
const path = require('node:path');
const { spawn } = require('node:child_process');

const penlink = require(path.resolve(process.argv[2], 'penlink.node'));
const fake = process.argv[3];
const show = (name) => (...args) => console.log(`js: ${name.padEnd(14)} ${JSON.stringify(args)}`);

penlink.startThread(
  (time, pen, kind, text, x, y, pressure) => {
    show('onStroke')(time, pen, kind, text, x, y, pressure);
    if (text === 'penUp' && kind === 10) {
      penlink.stopThread();
      console.log('js: stroke complete, penlink stopped');
    }
  },
  show('onPenInfo'), show('onConnect'), show('onDisconnect'), show('onMemoryFillLevel'),
  show('onBatteryCapacity'),
  (code) => { console.log(`js: onStartError   ${code}`); penlink.stopThread(); });

if (fake) spawn(fake, ['--pen', 'BP2-NODE-0001', '--points', '3'], { stdio: 'inherit' });
