// The on-screen controls, for a device without a keyboard: two pads beside the picture (below it
// when the device is held upright) whose buttons type the PC keys the game reads. Each button
// sends the canvas the keyboard events that key would (key, code, Ctrl, Shift, repeats while held,
// the release), so that the game, the pause, the replay and the recording see a keyboard. The pads
// stand outside the picture: they never cover the scans or the gauges.
"use strict";
(function () {
  const canvas = document.getElementById("screen");
  const page = window.kovraPage;
  if (!window.Module || !page) return;  // the game does not run in this browser

  // A held key repeats as a PC keyboard does by default: after half a second, then ten times a
  // second (the game reads one key a frame, and a repeat waits while the last one is unread).
  const repeatDelayMs = 500;
  const repeatEveryMs = 100;
  const quitArmedMs = 3000;

  // The keys, as a keyboard's events give them: a named key's place on the keyboard has its name,
  // a letter's is KeyA.., a digit's Digit1..
  const keys = {
    space: { key: " ", code: "Space" },
    minus: { key: "-", code: "Minus" },
    plus: { key: "+", code: "Equal", shiftKey: true },
    ctrlLeft: { key: "ArrowLeft", code: "ArrowLeft", ctrlKey: true },
    ctrlRight: { key: "ArrowRight", code: "ArrowRight", ctrlKey: true },
  };
  const named = { up: "ArrowUp", down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight",
    pageUp: "PageUp", pageDown: "PageDown", insert: "Insert", delete: "Delete", enter: "Enter",
    escape: "Escape", pause: "Pause" };
  for (const [name, key] of Object.entries(named)) keys[name] = { key, code: key };
  for (const c of "azrqyn") keys[c] = { key: c, code: `Key${c.toUpperCase()}` };
  for (let d = 1; d <= 6; d++) keys[d] = { key: String(d), code: `Digit${d}` };

  function send(type, k, repeat) {
    if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
    canvas.dispatchEvent(new KeyboardEvent(type, { ...k, repeat: !!repeat, bubbles: true,
      cancelable: true }));
  }
  function tap(k) {
    send("keydown", k, false);
    send("keyup", k, false);
  }

  // By ten: the aim buttons type Ctrl+Left, Ctrl+Right, PgUp and PgDn.
  let byTen = false;
  const aim = {
    up: () => (byTen ? keys.pageUp : keys.up),
    down: () => (byTen ? keys.pageDown : keys.down),
    left: () => (byTen ? keys.ctrlLeft : keys.left),
    right: () => (byTen ? keys.ctrlRight : keys.right),
  };

  // A button: `press` gives the key it types (or acts itself and gives nothing); `repeats` makes
  // a held one repeat. Each finger on it is followed on its own; it is released with the last.
  function button(id, label, title, press, repeats = false) {
    const b = document.createElement("button");
    b.type = "button";
    b.id = `touch-${id}`;
    b.className = "touch-key";
    b.textContent = label;
    b.title = title;
    b.tabIndex = -1;
    const fingers = new Set();
    let held = null;
    let timer = null;
    const stop = () => {
      clearTimeout(timer);
      clearInterval(timer);
      timer = null;
      if (held) send("keyup", held, false);
      held = null;
      b.classList.remove("held");
    };
    b.addEventListener("pointerdown", (e) => {
      e.preventDefault();  // the picture keeps the keyboard (else the game pauses)
      fingers.add(e.pointerId);
      b.setPointerCapture?.(e.pointerId);
      if (fingers.size > 1) return;
      b.classList.add("held");
      const k = press();
      if (!k) return;
      held = k;
      send("keydown", k, false);
      if (repeats) {
        timer = setTimeout(() => {
          timer = setInterval(() => send("keydown", held, true), repeatEveryMs);
        }, repeatDelayMs);
      }
    });
    const up = (e) => {
      if (!fingers.delete(e.pointerId) || fingers.size > 0) return;
      stop();
    };
    b.addEventListener("pointerup", up);
    b.addEventListener("pointercancel", up);
    b.addEventListener("lostpointercapture", up);
    b.addEventListener("contextmenu", (e) => e.preventDefault());
    b.addEventListener("click", (e) => e.preventDefault());
    return b;
  }

  function pad(id, rows) {
    const p = document.createElement("div");
    p.id = id;
    p.className = "touch-pad";
    for (const row of rows) {
      for (const b of row) p.appendChild(b || document.createElement("span"));
    }
    return p;
  }

  const tenButton = button("ten", "\u00d710", "By 10 degrees: Ctrl+arrows, PgUp and PgDn", () => {
    byTen = !byTen;
    tenButton.classList.toggle("on", byTen);
    return null;
  });
  let quitTimer = null;
  const quitButton = button("q", "Quit", "Q: quits the game (tap twice)", () => {
    if (!quitButton.classList.contains("armed")) {
      quitButton.classList.add("armed");
      quitButton.textContent = "Quit?";
      quitTimer = setTimeout(disarmQuit, quitArmedMs);
      return null;
    }
    disarmQuit();
    return keys.q;
  });
  function disarmQuit() {
    clearTimeout(quitTimer);
    quitButton.classList.remove("armed");
    quitButton.textContent = "Quit";
  }

  // Buttons that type the key of their name; that aim (held, they repeat; by ten when that is
  // on); that thrust (held, they repeat); and a pad of one button that types its key.
  const typing = (id, label, title, repeats = false) => button(id, label, title, () => keys[id],
    repeats);
  const aiming = (id, label, title) => button(id, label, title, aim[id], true);
  const thrust = (id, label, name) => typing(id, label, `${name}: thrust`, true);
  const single = (padId, id, label, title) => pad(padId, [[typing(id, label, title)]]);
  // In play: aiming and the laser on the left; thrust, warps, the tanker, pause and quit on the right.
  const playLeft = pad("touch-aim", [
    [tenButton, aiming("up", "\u2191", "Up (PgUp by 10)"),
      typing("space", "Laser", "Space: the laser on or off")],
    [aiming("left", "\u2190", "Left (Ctrl+Left by 10)"), null,
      aiming("right", "\u2192", "Right (Ctrl+Right by 10)")],
    [null, aiming("down", "\u2193", "Down (PgDn by 10)"), null],
  ]);
  const playRight = pad("touch-ship", [
    [thrust("minus", "\u2212", "-"), thrust("insert", "Ins", "Ins"), thrust("a", "A", "A")],
    [thrust("plus", "+", "+"), thrust("delete", "Del", "Del"), thrust("z", "Z", "Z")],
    [1, 2, 3].map((d) => typing(`${d}`, `${d}`, `${d}: warp to location ${d}`)),
    [4, 5, 6].map((d) => typing(`${d}`, `${d}`, d === 6 ? "6: at the gate, the next sector"
      : `${d}: warp to location ${d}`)),
    [typing("r", "R", "R: at the gate, call the tanker"), typing("pause", "Pause", "Pause"),
      quitButton],
  ]);
  const askLeft = single("touch-yes", "y", "Y", "Y: the briefing and the user guide");
  const askRight = single("touch-no", "n", "N", "N: start at once");
  const pagesLeft = single("touch-skip", "escape", "Esc", "Esc: skip the user guide");
  const pagesRight = single("touch-next", "enter", "Next", "A key: the next screen");
  // The offer to continue a game left in play: Enter continues it, any other key a new game.
  const offerLeft = pad("touch-continue", [[button("continue", "Continue",
    "Enter: continue the game you left", () => keys.enter)]]);
  const offerRight = pad("touch-new", [[button("new", "New game", "N: a new game", () => keys.n)]]);
  const pads = [playLeft, playRight, askLeft, askRight, pagesLeft, pagesRight, offerLeft,
    offerRight];

  let on = false;
  // The pads of the screen that is up.
  function show() {
    if (!on) return;
    const phase = page.phase;
    const shown = phase === "play" ? [playLeft, playRight]
      : phase === "question" ? [askLeft, askRight]
        : phase === "briefing" ? [pagesLeft, pagesRight]
          : phase === "continue" ? [offerLeft, offerRight] : [pagesRight];
    for (const p of pads) p.hidden = !shown.includes(p);
    if (phase !== "play") disarmQuit();
  }

  // A tap on the picture types a key where any key goes on (the title, the pages, the score
  // screen, and a pause).
  canvas.addEventListener("pointerdown", (e) => {
    if (!on || e.pointerType === "mouse") return;
    const phase = page.phase;
    if (page.paused || !["play", "question"].includes(phase)) {
      e.preventDefault();
      tap(keys.enter);
    }
  });

  const hints = {
    starting: "Tap the picture to start.",
    title: "Tap the picture to start.",
    question: "Y for the briefing and the user guide, N to start at once.",
    briefing: "Tap the picture to turn the page (Esc on the briefing skips the user guide).",
    play: "Arrows aim the laser (\u00d710: by 10 degrees), Laser switches it on and off; " +
      "\u2212 +, Ins Del, A Z thrust; 1-5 warp; at the gate R calls the tanker and 6 goes on. " +
      "Quit asks once more.",
    score: "Tap the picture to end the game.",
    again: "Tap the picture to play again.",
    continue: "Continue (or a tap on the picture) goes on with the game you left; New game starts " +
      "another.",
    held: "The game brought back waits: tap the picture to play on.",
  };

  const previousPhase = window.Module.onPhase;
  window.Module.onPhase = (what) => {
    if (previousPhase) previousPhase(what);
    show();
  };

  // Starts the on-screen controls (the page offers them on a device that seems to have no keyboard).
  window.kovraTouch = {
    hints,
    pausedHint: "paused: tap the picture or a button",
    start() {
      if (on) return;
      on = true;
      page.touch = true;
      document.body.classList.add("touch");
      const stage = document.getElementById("stage");
      for (const p of pads) {
        p.hidden = true;
        (["touch-ship", "touch-no", "touch-next", "touch-new"].includes(p.id)
          ? stage.after(p) : stage.before(p));
      }
      show();
      canvas.focus({ preventScroll: true });
      if (page.refreshHint) page.refreshHint();
    },
  };
})();
