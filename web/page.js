// The page around the game: loads kovra.js, gives the picture the keyboard, and says what is
// going on (what the keys do on the screen that is up, the pause, sound, the end of the game, or
// why the game cannot run).
"use strict";
(function () {
  const canvas = document.getElementById("screen");
  const statusLine = document.getElementById("status");
  const audioLine = document.getElementById("audio");
  const howToStart = "Click the picture to give it the keyboard.";
  // What the keys do on each of the program's screens, as the program tells the page.
  const hints = {
    starting: "Press any key to start.",
    title: "Press any key to start.",
    question: "Press Y for the briefing and the user guide, or N to start at once.",
    briefing: "Press any key to turn the page (Esc on the briefing skips the user guide).",
    play: "Arrows aim the laser (Ctrl+arrows, PgUp and PgDn by 10 degrees), Space switches " +
      "it on and off. Thrust: - and + (Shift+= or the keypad), Ins and Del, A and Z. " +
      "1-5 warp; at the gate R calls the tanker and 6 goes on to the next sector. " +
      "Pause pauses, Q quits.",
    score: "Press any key to end the game.",
    again: "Press Enter to play again, or Esc to end.",
    continue: "Press Enter to continue the game you left, or any other key for a new game.",
    held: "The game brought back waits: press a key to play on (Backspace steps further back).",
  };
  const pausedHint = "paused: press a key";
  const noKeyboard = "This device seems to have no keyboard: connect one and tap the picture, or";
  const touchOffer = "play with the on-screen controls";
  // A device with a touch screen and no mouse or touchpad most likely has no keyboard either.
  let keyboardless = window.matchMedia !== undefined &&
    window.matchMedia("(any-pointer: coarse)").matches &&
    !window.matchMedia("(any-pointer: fine)").matches;
  let keysSeen = false;
  let state = "loading";
  let offer = null;
  let parted = false;  // a watched replay parted from its game

  // What the page knows of the game, for anyone looking (the browser test reads it too); `note`
  // is what a program key just did, said for a few seconds.
  const page = { picture: null, tones: [], toneTimes: [], toneGains: [], audio: "none", exitCode: null,
    firstPictureMs: null, phase: "starting", paused: false, note: "", shown: 0 };
  window.kovraPage = page;

  function say(line, text, problem) {
    line.textContent = text;
    line.classList.toggle("problem", !!problem);
  }
  function setState(s) {
    state = s;
    document.body.dataset.state = s;
  }
  function focusHint() {
    if (state !== "running") return;
    const focused = document.activeElement === canvas;
    const { phase, paused, note } = page;
    if (note) {
      say(statusLine, note);
      return;
    }
    const touch = page.touch ? window.kovraTouch : null;
    if (page.watching && !parted) {
      say(statusLine, paused ? pausedHint : `Watching the replay ${page.watching}: Esc stops it.`);
    } else if (page.watching) {
      say(statusLine, `The game parted from the replay ${page.watching} here: it is not this ` +
        "game's recording, or was recorded by another version.", true);
    } else if (touch) {
      say(statusLine, paused ? touch.pausedHint : touch.hints[phase] || touch.hints.starting);
    } else if (paused) {
      say(statusLine, focused ? pausedHint : pausedHint + " (click the picture first)");
    } else if (keyboardless && !keysSeen && window.kovraTouch) {
      // The on-screen controls, offered where no keyboard is seen (one button, kept while shown,
      // so that a tap's events all reach it).
      if (!offer) {
        offer = document.createElement("button");
        offer.type = "button";
        offer.id = "touch-offer";
        offer.textContent = touchOffer;
        offer.addEventListener("click", () => window.kovraTouch.start());
      }
      if (offer.parentNode !== statusLine) {
        say(statusLine, noKeyboard + " ");
        statusLine.appendChild(offer);
      }
    } else {
      say(statusLine, focused ? hints[phase] || hints.starting : howToStart);
    }
  }
  // What the program says that the line under the picture follows: the screen that is up, a
  // note, the pause.
  function said(what, value) {
    page[what] = value;
    focusHint();
  }
  page.hint = () => statusLine.textContent;
  page.refreshHint = focusHint;

  canvas.addEventListener("pointerdown", (e) => {
    canvas.focus();
    // A touch on the picture, with no key ever pressed: there is no keyboard to play with.
    if (e.pointerType === "touch" && !keysSeen) {
      keyboardless = true;
      focusHint();
    }
  });
  canvas.addEventListener("keydown", () => {
    if (!keysSeen && !page.touch) {
      keysSeen = true;
      focusHint();
    }
  });
  // The settings' panel: what the program keys change too, and kept with them.
  const volumeInput = document.getElementById("volume");
  const soundInput = document.getElementById("sound");
  const pictureInput = document.getElementById("picture");
  const volumeShown = document.getElementById("volume-shown");
  const changeSettings = (change) => {
    if (window.Module && Module.kovraChangeSettings) Module.kovraChangeSettings(change);
  };
  volumeInput.addEventListener("input", () => changeSettings({ volume: Number(volumeInput.value) }));
  soundInput.addEventListener("change", () => changeSettings({ mute: !soundInput.checked }));
  pictureInput.addEventListener("change", () => changeSettings({ picture: pictureInput.value }));
  // A setting changed with the mouse gives the keyboard back to the picture.
  for (const input of [volumeInput, soundInput, pictureInput]) {
    input.addEventListener("change", () => canvas.focus());
  }

  canvas.addEventListener("focus", focusHint);
  canvas.addEventListener("blur", focusHint);

  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    setState("failed");
    say(statusLine, "This browser cannot run WebAssembly, which Kovra needs. " +
        "Please use a current browser with WebAssembly switched on.", true);
    return;
  }

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      // The program's own message when it cannot go on.
      if (text.startsWith("kovra:")) {
        setState("failed");
        say(statusLine, text, true);
      }
    },
    onScreen: (what, picture) => {
      page.picture = picture;
      if (what === "shown") {
        page.shown++;
        if (page.firstPictureMs === null) page.firstPictureMs = performance.now();
      }
      if (what === "open") {
        setState("running");
        canvas.focus();
        focusHint();
      }
    },
    onPhase: (what) => said("phase", what),
    onNote: (text) => said("note", text),
    onSettings: (s) => {
      page.settings = s;
      volumeInput.value = String(s.volume);
      volumeShown.textContent = String(s.volume);
      soundInput.checked = !s.mute;
      pictureInput.value = s.picture;
    },
    // The program's own keys that the page has, from the program's one table of them.
    onProgramKeys: (rows) => {
      const line = document.getElementById("keys");
      line.textContent = "";
      rows.forEach(([keys, does], i) => {
        if (i > 0) line.append(" \u00b7 ");
        const kbd = document.createElement("kbd");
        kbd.textContent = keys;
        line.append(kbd, " " + does);
      });
    },
    onPause: (on) => said("paused", on),
    onAudio: (what) => {
      page.audio = what;
      if (what === "unavailable") {
        say(audioLine, "Sound is not available in this browser: the game plays silently.", true);
      } else if (what === "waiting") {
        say(audioLine, "Sound starts with your first key press or click.");
      } else {
        say(audioLine, "");
      }
    },
    onTone: (hz, at, gain) => {
      if (page.tones.length < 1000) {
        page.tones.push(hz);
        page.toneTimes.push(at);
        page.toneGains.push(gain);
      }
    },
    onReplayParted: () => {
      parted = true;
      page.parted = true;
      focusHint();
    },
    onProgramEnd: (code) => {
      page.exitCode = code;
      if (state === "failed") return;  // the program's own message stays
      setState("ended");
      if (page.watching) {
        if (!parted) say(statusLine, "The replay is over. Reload the page to play.");
        return;
      }
      say(statusLine, "The game is over. Reload the page to play again.");
      say(audioLine, "");
    },
    onAbort: (what) => {
      setState("failed");
      say(statusLine, "Kovra stopped with an error: " + what, true);
    },
  };

  // Offline: the service worker keeps the page's files after this visit. When a new build's worker
  // takes over while a game is on, the game goes on; the next visit is the new build.
  page.offline = "none";
  if ("serviceWorker" in navigator && window.isSecureContext) {
    const hadWorker = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (hadWorker) {
        page.offline = "updated";
        const line = document.createElement("p");
        line.id = "update";
        line.style.cssText = "margin: 0.3em 1em 0; text-align: center;";
        line.textContent = "A new version of Kovra is ready: reload the page to play it.";
        document.getElementById("keys").after(line);
      }
    });
    navigator.serviceWorker.register("service-worker.js").then((registration) => {
      page.offline = "registered";
      return navigator.serviceWorker.ready.then(() => {
        if (page.offline === "registered") page.offline = "ready";
        return registration;
      });
    }).catch((e) => {
      page.offline = "unavailable";
      console.warn(`Kovra cannot be kept for playing offline: ${e.message}`);
    });
  }

  // A replay the player chose to watch (watch.js keeps it over the reload that starts it): the
  // program watches it in place of a game.
  try {
    const stored = sessionStorage.getItem("kovra-watch");
    if (stored !== null) {
      sessionStorage.removeItem("kovra-watch");
      const replay = JSON.parse(stored);
      page.watching = String(replay.name);
      window.Module.replayToWatch = { name: page.watching,
        bytes: Uint8Array.from(atob(replay.data), (c) => c.charCodeAt(0)) };
    }
  } catch (e) {
    console.warn(`Kovra cannot read the replay to watch: ${e.message}`);
  }

  const script = document.createElement("script");
  script.src = "kovra.js";
  script.onerror = () => {
    setState("failed");
    say(statusLine, "The game could not be loaded (kovra.js is missing).", true);
  };
  document.body.appendChild(script);
})();
