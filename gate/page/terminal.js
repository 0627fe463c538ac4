// The web door's terminal: xterm.js as a CP437 ANSI terminal of 80x25.
//
// The door's bytes arrive as UTF-8 in binary WebSocket messages (the
// server has turned CP437 into UTF-8); xterm.js joins a character split
// across two messages.  What the caller types goes back as it is: Enter is
// CR, Backspace DEL, the arrows ESC [ A and the like.  The sixteen colours
// are those of the PC's text mode, bold draws the bright colour in the
// normal weight, and the cursor is the underline a PC shows.
(function () {
  'use strict';
  var palette = {
    black: '#000000', red: '#aa0000', green: '#00aa00', yellow: '#aa5500',
    blue: '#0000aa', magenta: '#aa00aa', cyan: '#00aaaa', white: '#aaaaaa',
    brightBlack: '#555555', brightRed: '#ff5555', brightGreen: '#55ff55', brightYellow: '#ffff55',
    brightBlue: '#5555ff', brightMagenta: '#ff55ff', brightCyan: '#55ffff', brightWhite: '#ffffff',
    background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', cursorAccent: '#000000'
  };
  var term = new Terminal({
    cols: 80,
    rows: 25,
    theme: palette,
    fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', 'Courier New', monospace",
    fontSize: 16,
    fontWeight: 'normal',
    fontWeightBold: 'normal',
    drawBoldTextInBrightColors: true,
    minimumContrastRatio: 1,
    customGlyphs: true,
    cursorStyle: 'underline',
    cursorBlink: true,
    scrollback: 0,
    convertEol: false
  });
  window.gullwrackTerminal = term;   // for the end-to-end test's look at the screen
  term.open(document.getElementById('terminal'));
  term.focus();

  var state = document.getElementById('state');
  var here = location.pathname.replace(/[^\/]*$/, '');
  var socket = new WebSocket((location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host + here + 'visit',
                             'gullwrack');
  socket.binaryType = 'arraybuffer';
  var encoder = new TextEncoder();
  socket.onopen = function () { state.textContent = 'Connected.'; };
  socket.onmessage = function (event) {
    term.write(typeof event.data === 'string' ? event.data : new Uint8Array(event.data));
  };
  socket.onclose = function () {
    state.textContent = 'The call has ended. Reload the page to call again.';
    term.options.cursorBlink = false;
  };
  term.onData(function (data) {
    if (socket.readyState === WebSocket.OPEN) socket.send(encoder.encode(data));
  });
})();
