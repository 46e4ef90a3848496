// The page around the game: loads kovra.js, gives the picture the keyboard, and says what is
// going on (how to start, sound, the end of the game, or why the game cannot run).
"use strict";
(function () {
  const canvas = document.getElementById("screen");
  const statusLine = document.getElementById("status");
  const audioLine = document.getElementById("audio");
  const howToStart = "Click the picture to give it the keyboard.";
  const howToBegin = "Press any key to start. In play the arrows aim the laser, Space switches " +
    "it, 1-5 warp and Q quits.";
  const howToPlay = "Arrows aim the laser, Ctrl+arrows by 10 degrees, Space switches it, " +
    "1-5 warp, R refuels at the gate, Q quits.";
  let started = false;
  let state = "loading";

  // What the page knows of the game, for anyone looking (the browser test reads it too).
  const page = { picture: null, tones: [], toneTimes: [], audio: "none", exitCode: null, firstPictureMs: null };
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
    say(statusLine, document.activeElement !== canvas ? howToStart
      : started ? howToPlay : howToBegin);
  }

  canvas.addEventListener("pointerdown", () => canvas.focus());
  canvas.addEventListener("keydown", () => {
    if (!started) {
      started = true;
      focusHint();
    }
  });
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
      if (what === "shown" && page.firstPictureMs === null) page.firstPictureMs = performance.now();
      if (what === "open") {
        setState("running");
        canvas.focus();
        focusHint();
      }
    },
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
    onTone: (hz, at) => {
      if (page.tones.length < 1000) {
        page.tones.push(hz);
        page.toneTimes.push(at);
      }
    },
    onProgramEnd: (code) => {
      page.exitCode = code;
      setState("ended");
      say(statusLine, "The game is over. Reload the page to play again.");
      say(audioLine, "");
    },
    onAbort: (what) => {
      setState("failed");
      say(statusLine, "Kovra stopped with an error: " + what, true);
    },
  };

  const script = document.createElement("script");
  script.src = "kovra.js";
  script.onerror = () => {
    setState("failed");
    say(statusLine, "The game could not be loaded (kovra.js is missing).", true);
  };
  document.body.appendChild(script);
})();
