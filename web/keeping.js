// Keeping a game played on this page: its replay, offered for download once play has ended
// ("Save the replay of this game", on the score screen and after, until the next game's play
// ends), the best games played in this browser (its local storage), the game in play (also in
// local storage, so that a page reloaded or closed in play offers to continue it when it opens
// again), and the screenshots that F12 takes. All are made and kept in the browser: nothing is
// sent anywhere.
"use strict";
(function () {
  const Module = window.Module;
  if (!Module) return;  // the game does not run in this browser
  const page = window.kovraPage || {};
  page.screenshots = [];
  let offer = null;
  let replayUrl = null;

  // A line of the page's own (`id`, made when first needed under the element `below`, with the
  // style `look` added), saying `text`.
  function pageLine(id, below, look, text) {
    let line = document.getElementById(id);
    if (!line) {
      line = document.createElement("p");
      line.id = id;
      line.style.cssText = "margin: 0.3em 1em 0; text-align: center; " + look;
      document.getElementById(below).after(line);
    }
    line.textContent = text;
    return line;
  }
  const note = (text) => pageLine("note", "audio", "min-height: 1.4em;", text);

  // The replay, whole once the program has ended; until then the score screen's closing key
  // stands in for the one not pressed yet.
  Module.onReplay = (text, name, whole) => {
    page.replay = { name: name + ".keys", whole };
    if (replayUrl) URL.revokeObjectURL(replayUrl);
    replayUrl = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    if (!offer) {
      const line = document.createElement("p");
      line.style.cssText = "margin: 0.3em 1em 0; text-align: center;";
      offer = document.createElement("a");
      offer.id = "save-replay";
      offer.style.color = "#55ffff";
      offer.title = "A key script: watch it with kovra --replay FILE, or play it with kovra-run --keys FILE";
      line.appendChild(offer);
      document.getElementById("audio").after(line);
    }
    offer.textContent = "Save the replay of this game";
    offer.href = replayUrl;
    offer.download = page.replay.name;
  };

  // A new game begins: the replay offered is the last game's until this one's play ends.
  Module.onGameBegins = () => {
    if (offer) offer.textContent = "Save the replay of the last game";
  };

  // The best games, best first (the earlier first among equals): score, kills, won, killed,
  // sector and date, as the play-again screen shows them. What the storage holds is checked
  // line by line: anything else in it is left out.
  const bestKey = "kovra-best";
  const bestKept = 10;
  const isGame = (g) => g !== null && typeof g === "object" && Number.isInteger(g.score) &&
    Number.isInteger(g.kills) && g.kills >= 0 && Number.isInteger(g.sector) && g.sector >= 1 &&
    g.sector <= 10 && typeof g.won === "boolean" && typeof g.killed === "boolean" &&
    typeof g.date === "string" && /^\d{4}-\d\d-\d\d \d\d:\d\d$/.test(g.date);
  let best = [];
  try {
    const stored = JSON.parse(localStorage.getItem(bestKey) || "[]");
    if (Array.isArray(stored)) best = stored.filter(isGame).slice(0, bestKept);
  } catch (e) {
    console.warn(`Kovra cannot read the best games kept in this browser: ${e.message}`);
  }
  page.best = best;
  page.bestKept = null;  // whether the last game's list was written to the browser's storage
  Module.bestGames = () => best;
  // The game just ended joins the list; its place (from 1), or 0 when it is not among the best.
  Module.keepGame = (game) => {
    const g = { score: game.score, kills: game.kills, won: game.won, killed: game.killed,
      sector: game.sector, date: game.date };
    if (!isGame(g)) return 0;
    let place = best.findIndex((b) => b.score < g.score);
    if (place < 0) place = best.length;
    best.splice(place, 0, g);
    best = best.slice(0, bestKept);
    page.best = best;
    try {
      localStorage.setItem(bestKey, JSON.stringify(best));
      page.bestKept = true;
    } catch (e) {
      page.bestKept = false;
      console.warn(`Kovra cannot keep the best games in this browser: ${e.message}`);
    }
    return place < bestKept ? place + 1 : 0;
  };

  // The game in play, kept for continuing it after the page is left: the program hands over what
  // its replay gained at the end of each frame of play, and the lines that end it there ("left in
  // play after frame N"); the storage is written about once a second and whenever the page is
  // hidden or left, so that leaving loses a second of play at most. One game is kept: the end of
  // its play, or a new game chosen over it, removes it. When the page opens, a kept game is handed
  // to the program (Module.leftGame), which offers it before the title.
  const leftKey = "kovra-left";
  const leftEvery = 1000;  // ms between writes of the storage in play
  let left = null;  // { date, text, tail, frame }
  let leftWritten = -Infinity;
  let leftUnwritten = false;
  page.leftKept = null;  // the frame up to which the game in play is kept; false: it could not be
  page.leftFrame = null;  // the last frame of play the program handed over
  function leftLine(text) {
    pageLine("left-game", "status", "color: #ff5555;", text);
    page.leftNote = text;
  }
  function keepLeft() {
    if (!left || !leftUnwritten) return;
    leftWritten = performance.now();
    try {
      localStorage.setItem(leftKey, JSON.stringify({ date: left.date, replay: left.text + left.tail }));
      leftUnwritten = false;
      page.leftKept = left.frame;
      if (page.leftNote) leftLine("");
    } catch (e) {
      page.leftKept = false;
      leftLine(`This game cannot be kept in the browser for continuing after a reload: ${e.message}`);
    }
  }
  Module.onLeftGameGrows = (piece, restart, tail, frame, date) => {
    if (restart || !left) left = { date, text: "" };
    left.text += piece;
    left.tail = tail;
    left.frame = frame;
    page.leftFrame = frame;
    leftUnwritten = true;
    if (performance.now() - leftWritten >= leftEvery) keepLeft();
  };
  Module.onLeftGameOver = () => {
    left = null;
    leftUnwritten = false;
    page.leftKept = null;
    page.leftFrame = null;
    try {
      localStorage.removeItem(leftKey);
    } catch (e) {
      console.warn(`Kovra cannot remove the game kept for continuing: ${e.message}`);
    }
  };
  Module.onLeftGameNote = leftLine;
  window.addEventListener("pagehide", keepLeft);
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") keepLeft();
  });
  // The game kept when the page was last left in play, unless a replay is watched instead.
  if (!Module.replayToWatch) {
    let stored = null;
    try {
      stored = localStorage.getItem(leftKey);
    } catch (e) {
      console.warn(`Kovra cannot read the game kept for continuing: ${e.message}`);
    }
    if (stored !== null) {
      let kept = null;
      try {
        kept = JSON.parse(stored);
      } catch {
        // damaged: said below
      }
      if (kept !== null && typeof kept === "object" && typeof kept.replay === "string" &&
          typeof kept.date === "string" && /^\d{4}-\d\d-\d\d \d\d:\d\d$/.test(kept.date)) {
        Module.leftGame = { date: kept.date, replay: kept.replay };
      } else {
        leftLine("The game kept in this browser for continuing is damaged; a new game starts.");
      }
    }
  }

  // F12: the picture, downloaded as a PNG, with a word in the title and under the picture.
  let titleTimer = null;
  Module.onScreenshot = (blob, name) => {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    page.screenshots.push(name);
    const line = note("Screenshot saved as " + name + " (in your downloads).");
    document.title = "Kovra - screenshot saved";
    clearTimeout(titleTimer);
    titleTimer = setTimeout(() => {
      document.title = "Kovra";
      line.textContent = "";
    }, 3000);
  };
})();
