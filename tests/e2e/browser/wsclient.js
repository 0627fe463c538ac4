// One call on the web door's WebSocket, as the sysop's reverse proxy
// passes it on: what the door sends goes to standard output as it comes,
// what arrives on standard input goes to the door, and its end closes the
// call.  With a second argument
// the request carries it as X-Forwarded-For.  Ends, with status 0, when the
// door closes the call; status 1 when the WebSocket is refused.
//   node wsclient.js ws://127.0.0.1:PORT/visit [forwarded-for]
'use strict';
const WebSocket = require('ws');

const headers = process.argv[3] ? {'X-Forwarded-For': process.argv[3]} : {};
const socket = new WebSocket(process.argv[2], 'gullwrack', {headers});
socket.binaryType = 'nodebuffer';
setTimeout(() => process.exit(3), 60000).unref();
socket.on('open', () => {
  process.stdin.on('data', (keys) => socket.send(keys));
  process.stdin.on('end', () => socket.close());   // the caller hangs up
});
socket.on('message', (data) => process.stdout.write(data));
socket.on('close', () => process.exit(0));
socket.on('error', (e) => {
  process.stderr.write('refused: ' + e.message + '\n');
  process.exit(1);
});
