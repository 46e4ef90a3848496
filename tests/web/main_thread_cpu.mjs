// What the page costs its browser tab's main thread, shared by the browser test and
// bench/page_cpu.mjs.
import { readFileSync, readdirSync } from "node:fs";

// The CPU of the page's main thread: the main thread of each of this browser's renderer
// processes, from the scheduler's run time in /proc (DevTools' task durations leave out much of
// the canvas's work). Only this test's browser is looked at: the processes below this one.
function rendererMainThreads() {
  const parent = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  const below = (pid) => {
    for (let p = parent.get(pid); p; p = parent.get(p)) if (p === process.pid) return true;
    return false;
  };
  return [...parent.keys()].filter((pid) => {
    try {
      return below(pid) && readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer");
    } catch {
      return false;
    }
  });
}
function runNs(pid) {
  try {
    return Number(readFileSync(`/proc/${pid}/task/${pid}/schedstat`, "utf8").split(" ")[0]);
  } catch {
    return 0;
  }
}
// Percent of one core that the busiest renderer's main thread (the page's) uses over `cycles`
// times three Left arrows then three Right ones, eight keys a second, as a player aims.
export async function mainThreadCpu(page, cycles) {
  const pids = rendererMainThreads();
  const before = pids.map(runNs);
  const start = performance.now();
  for (let i = 0; i < 6 * cycles; i++) {
    await page.keyboard.press(i % 6 < 3 ? "ArrowLeft" : "ArrowRight");
    await page.waitForTimeout(125);
  }
  const ms = performance.now() - start;
  return Math.max(...pids.map((pid, i) => (runNs(pid) - before[i]) / 1e6 / ms * 100));
}
