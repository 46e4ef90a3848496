// Keeping a game played on this page: its replay, offered for download once play has ended
// ("Save the replay of this game", on the score screen and after), and the screenshots that F12
// takes. Both are made in the browser and saved by its own download: nothing is sent anywhere.
"use strict";
(function () {
  const Module = window.Module;
  if (!Module) return;  // the game does not run in this browser
  const page = window.kovraPage || {};
  page.screenshots = [];
  let offer = null;
  let replayUrl = null;

  function note(text) {
    let line = document.getElementById("note");
    if (!line) {
      line = document.createElement("p");
      line.id = "note";
      line.style.cssText = "margin: 0.3em 1em 0; text-align: center; min-height: 1.4em;";
      document.getElementById("audio").after(line);
    }
    line.textContent = text;
    return line;
  }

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
      offer.textContent = "Save the replay of this game";
      offer.style.color = "#55ffff";
      offer.title = "A key script: watch it with kovra --replay FILE, or play it with kovra-run --keys FILE";
      line.appendChild(offer);
      document.getElementById("audio").after(line);
    }
    offer.href = replayUrl;
    offer.download = page.replay.name;
  };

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
