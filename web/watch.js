// Watching a replay on this page: a replay file chosen under the picture, or dropped on it, is
// played as `kovra --replay FILE` plays it. The page starts again to watch it, the file kept in the
// tab's own storage over the reload (nothing is sent anywhere); a game in play is asked about first.
"use strict";
(function () {
  if (!window.Module) return;  // the game does not run in this browser
  const page = window.kovraPage || {};
  const canvas = document.getElementById("screen");
  // What the tab's storage takes with room to spare; any game's replay is far smaller.
  const largest = 3 << 20;

  const line = document.createElement("p");
  line.id = "watch";
  line.style.cssText = "margin: 0.3em 1em 0; text-align: center; font-size: 14px;";
  const label = document.createElement("label");
  label.textContent = "Watch a replay (or drop its file on the picture): ";
  const input = document.createElement("input");
  input.type = "file";
  input.id = "watch-file";
  input.accept = ".keys,text/plain";
  label.appendChild(input);
  const problem = document.createElement("span");
  problem.id = "watch-problem";
  problem.style.color = "#ff5555";
  line.append(label, problem);
  document.getElementById("keys").after(line);

  function refuse(text) {
    problem.textContent = " " + text;
  }

  async function watch(file) {
    if (!file) return;
    problem.textContent = "";
    if (file.size > largest) {
      refuse(`${file.name} is larger than any replay the page can watch; watch it with ` +
        "kovra --replay FILE.");
      return;
    }
    if (["play", "held"].includes(page.phase) && !page.watching &&
        !window.confirm("Leave this game to watch the replay? This game's replay is lost.")) {
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    try {
      sessionStorage.setItem("kovra-watch", JSON.stringify({ name: file.name, data: btoa(text) }));
    } catch (e) {
      refuse(`the page cannot keep ${file.name} to watch it (${e.message}).`);
      return;
    }
    location.reload();
  }

  input.addEventListener("change", () => watch(input.files[0]));
  const carriesFiles = (e) => e.dataTransfer && [...e.dataTransfer.types].includes("Files");
  canvas.addEventListener("dragover", (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = "copy";
  });
  canvas.addEventListener("drop", (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    watch(e.dataTransfer.files[0]);
  });
  // A file dropped beside the picture is not opened by the browser in place of the page.
  window.addEventListener("dragover", (e) => {
    if (carriesFiles(e)) e.preventDefault();
  });
  window.addEventListener("drop", (e) => {
    if (carriesFiles(e)) e.preventDefault();
  });
})();
