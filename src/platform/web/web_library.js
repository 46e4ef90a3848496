// The browser back end's JavaScript (linked with --js-library): the page's canvas, the speaker as
// a Web Audio tone, the display's refresh, and the page around the picture. web_backend.cpp calls
// these by name; everything the game decides (what to draw, when, which tone) is decided there.

mergeInto(LibraryManager.library, {
  // ---- The canvas ----------------------------------------------------------------------------
  // The page's canvas is a 4:3 box on the page (its style keeps it so, letterboxed in full
  // screen). Its pixels are the 640x350 picture enlarged by whole factors without smoothing, as
  // many as fit the box's device pixels; the browser scales them smoothly to the box, so pixels
  // stay sharp and rows keep even heights. Only the rectangles that changed are drawn: into the
  // unscaled picture (a canvas of its own, `picture`), then enlarged from it into the canvas.
  kovra_screen_open: function(selector) {
    const canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas || !canvas.getContext) return 0;
    const ctx = canvas.getContext("2d", {alpha: false});
    if (!ctx) return 0;
    const picture = document.createElement("canvas");
    picture.width = 640;
    picture.height = 350;
    const pictureCtx = picture.getContext("2d", {alpha: false});
    if (!pictureCtx) return 0;
    const s = {canvas: canvas, ctx: ctx, picture: picture, pictureCtx: pictureCtx, image: null,
               enlarge: [], resized: true, refreshMs: 1000 / 60, open: true};
    // The display's refresh: the median of 31 intervals between animation frames (a busy
    // moment's long ones are left out), measured when the page opens and again whenever it
    // may have gone to another display (resized, shown again, in or out of full screen).
    let measuring = false;
    const measure = () => {
      if (measuring) return;
      measuring = true;
      const intervals = [];
      let last = 0;
      const frame = (t) => {
        if (!s.open || document.hidden) { measuring = false; return; }
        if (last > 0 && t - last > 2 && t - last < 100) intervals.push(t - last);
        last = t;
        if (intervals.length < 31) { requestAnimationFrame(frame); return; }
        intervals.sort((a, b) => a - b);
        s.refreshMs = intervals[intervals.length >> 1];
        measuring = false;
      };
      requestAnimationFrame(frame);
    };
    const changed = () => { s.resized = true; measure(); };
    if (typeof ResizeObserver === "function") {
      new ResizeObserver(changed).observe(canvas);
    }
    window.addEventListener("resize", changed);
    // A page that cannot be seen is drawn nothing; seen again, it is drawn whole.
    document.addEventListener("visibilitychange", changed);
    measure();
    Module.kovraScreen = s;
    if (Module.onScreen) Module.onScreen("open", picture);
    return 1;
  },

  // Whether the page can be seen.
  kovra_screen_visible: function() { return document.hidden ? 0 : 1; },

  // The display's refresh period as measured so far, in milliseconds.
  kovra_screen_refresh_ms: function() {
    const s = Module.kovraScreen;
    return s ? s.refreshMs : 1000 / 60;
  },

  // Whether the canvas box may have changed its size (or the page was hidden) since the last
  // call.
  kovra_screen_take_resized: function() {
    const s = Module.kovraScreen;
    if (!s || !s.resized) return 0;
    s.resized = false;
    return 1;
  },

  // The canvas box's size in device pixels, into `size` (two ints).
  kovra_screen_box: function(size) {
    const s = Module.kovraScreen;
    const ratio = window.devicePixelRatio || 1;
    HEAP32[size >> 2] = s ? Math.max(1, Math.round(s.canvas.clientWidth * ratio)) : 1;
    HEAP32[(size >> 2) + 1] = s ? Math.max(1, Math.round(s.canvas.clientHeight * ratio)) : 1;
  },

  // Returns once the browser has painted a frame (at most a tenth of a second).
  kovra_screen_painted__deps: ['$Asyncify'],
  kovra_screen_painted: function() {
    return Asyncify.handleSleep((wakeUp) => {
      let done = false;
      const finish = () => {
        if (done) return;
        done = true;
        wakeUp();
      };
      const timer = setTimeout(finish, 100);
      requestAnimationFrame(() => requestAnimationFrame(() => { clearTimeout(timer); finish(); }));
    });
  },

  // Gives the canvas w x h pixels (which clears them); returns whether they changed.
  kovra_screen_size: function(w, h) {
    const s = Module.kovraScreen;
    if (!s || (s.canvas.width === w && s.canvas.height === h)) return 0;
    s.canvas.width = w;
    s.canvas.height = h;
    return 1;
  },

  // Draws the picture's rectangle (x, y, w, h) from `rgba` (the whole 640x350 picture, four
  // bytes a pixel) into the picture and, enlarged sx by sy, into the canvas once the picture's
  // rectangles are all in (kovra_screen_shown): enlarging takes a snapshot of the picture, and a
  // rectangle put into a picture whose snapshot is still held first copies all of its pixels.
  kovra_screen_draw: function(rgba, x, y, w, h, sx, sy) {
    const s = Module.kovraScreen;
    if (!s) return;
    if (!s.image || s.image.data.buffer !== HEAPU8.buffer || s.rgba !== rgba) {
      // The program's memory seen as the picture's pixels, anew when that memory grew.
      s.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 350 * 4), 640, 350);
      s.rgba = rgba;
    }
    s.pictureCtx.putImageData(s.image, 0, 0, x, y, w, h);
    if (sx === 0) return;  // sharp or scanlines: the program draws the canvas's pixels itself
    s.enlarge.push(x, y, w, h, sx, sy);
  },

  // Puts the rectangle (x, y, dw, dh) of `rgba` (the canvas's w x h pixels, four bytes a pixel)
  // on the canvas as it is: the sharp and scanlines looks, a canvas pixel a device pixel.
  kovra_screen_put: function(rgba, w, h, x, y, dw, dh) {
    const s = Module.kovraScreen;
    if (!s || s.canvas.width !== w || s.canvas.height !== h) return;
    if (!s.canvasImage || s.canvasImage.data.buffer !== HEAPU8.buffer || s.canvasRgba !== rgba ||
        s.canvasImage.width !== w || s.canvasImage.height !== h) {
      s.canvasImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
      s.canvasRgba = rgba;
    }
    s.ctx.putImageData(s.canvasImage, 0, 0, x, y, dw, dh);
  },

  // After the rectangles of one picture: those of the smooth look enlarged into the canvas.
  kovra_screen_shown: function() {
    const s = Module.kovraScreen;
    if (!s) return;
    const e = s.enlarge;
    if (e.length > 0) s.ctx.imageSmoothingEnabled = false;
    for (let i = 0; i < e.length; i += 6) {
      const x = e[i], y = e[i + 1], w = e[i + 2], h = e[i + 3], sx = e[i + 4], sy = e[i + 5];
      s.ctx.drawImage(s.picture, x, y, w, h, x * sx, y * sy, w * sx, h * sy);
    }
    e.length = 0;
    if (Module.onScreen) Module.onScreen("shown", s.picture);
  },

  kovra_screen_close: function() {
    const s = Module.kovraScreen;
    if (!s) return;
    // Back to text: the picture goes.
    s.open = false;
    s.ctx.fillStyle = "#000";
    s.ctx.fillRect(0, 0, s.canvas.width, s.canvas.height);
    Module.kovraScreen = null;
    if (Module.onScreen) Module.onScreen("closed", s.picture);
  },

  // Alt+Enter: the canvas's stage (the canvas alone, centred on black) fills the screen, or
  // leaves full screen. Called within the key press, so the browser grants it.
  kovra_screen_toggle_fullscreen: function() {
    const s = Module.kovraScreen;
    if (!s) return;
    const stage = s.canvas.closest("#stage") || s.canvas;
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
    s.resized = true;
  },

  // F12: the picture the program made (`rgba`, w x h, four bytes a pixel) as a PNG named `name`,
  // which the page downloads.
  kovra_screen_save: function(rgba, w, h, name) {
    const file = UTF8ToString(name);
    const out = document.createElement("canvas");
    out.width = w;
    out.height = h;
    const ctx = out.getContext("2d");
    if (!ctx) return;
    const image = ctx.createImageData(w, h);
    image.data.set(HEAPU8.subarray(rgba, rgba + w * h * 4));
    ctx.putImageData(image, 0, 0);
    out.toBlob((blob) => {
      if (!blob) return;
      if (Module.onScreenshot) {
        Module.onScreenshot(blob, file);
        return;
      }
      const a = document.createElement("a");
      a.href = URL.createObjectURL(blob);
      a.download = file;
      a.click();
      setTimeout(() => URL.revokeObjectURL(a.href), 60000);
    }, "image/png");
  },

  // ---- The speaker ---------------------------------------------------------------------------
  // A square wave at a moderate volume through a mild low-pass. Browsers start sound only after a
  // gesture of the player's, so the audio graph is made at the first key press or click; tones
  // asked for before that are silent.
  kovra_speaker_open: function() {
    if (Module.kovraSpeaker) return;
    const sp = {ctx: null, osc: null, gain: null, hz: 0, on: false, level: 1};
    Module.kovraSpeaker = sp;
    const Context = window.AudioContext || window.webkitAudioContext;
    const report = (state) => { if (Module.onAudio) Module.onAudio(state); };
    if (!Context) { report("unavailable"); return; }
    report("waiting");
    const start = () => {
      if (sp.ctx) {
        if (sp.ctx.state === "suspended") sp.ctx.resume();
        return;
      }
      try {
        sp.ctx = new Context();
        sp.osc = sp.ctx.createOscillator();
        sp.osc.type = "square";
        sp.osc.frequency.value = 440;
        const filter = sp.ctx.createBiquadFilter();
        filter.type = "lowpass";
        filter.frequency.value = 5000;
        filter.Q.value = 0.5;
        sp.gain = sp.ctx.createGain();
        sp.gain.gain.value = 0;
        sp.osc.connect(filter);
        filter.connect(sp.gain);
        sp.gain.connect(sp.ctx.destination);
        sp.osc.start();
        const update = () => report(sp.ctx.state === "running" ? "running" : "waiting");
        sp.ctx.onstatechange = update;
        if (sp.ctx.state === "suspended") sp.ctx.resume();
        update();
      } catch (e) {
        sp.ctx = null;
        report("unavailable");
      }
    };
    for (const type of ["keydown", "pointerdown", "touchstart"]) {
      window.addEventListener(type, start, {capture: true});
    }
  },

  // Each request is placed on the sound's clock by the moment it was made, so that a tone lasts
  // exactly as long as the program held it, whatever the size of the sound's blocks: the map
  // from the page's clock to the sound's is set, a little ahead, by a tone begun in silence and
  // held while the tone sounds.
  kovra_speaker_set: function(hz) {
    const sp = Module.kovraSpeaker;
    if (!sp || !sp.ctx) return;
    const lead = 0.015;
    const now = performance.now() / 1000;
    const soundNow = sp.ctx.currentTime;
    if (sp.offset === undefined || (hz > 0 && !sp.on) || now + sp.offset < soundNow) {
      sp.offset = soundNow + lead - now;
    }
    const t = now + sp.offset;
    const gain = hz > 0 ? 0.12 * sp.level : 0;
    if (hz > 0) sp.osc.frequency.setValueAtTime(hz, t);
    sp.gain.gain.setValueAtTime(gain, t);
    sp.on = hz > 0;
    sp.t = t;
    if (Module.onTone) Module.onTone(hz, t, gain);
  },

  // ---- The player's settings ------------------------------------------------------------------
  // Volume (0..100, 100 the full loudness), sound off and the picture's look (0 smooth, 1 sharp,
  // 2 scanlines), kept in the browser's storage under one key. The program's keys change them
  // (kovra_settings_show), and so does the page's panel (Module.kovraChangeSettings), which the
  // program takes at its next sleep.
  $kovraSettings: {
    key: "kovra-settings",
    modes: ["smooth", "sharp", "scanlines"],
    // A stored value, or the default where it is missing or not one of the values taken.
    read: function() {
      const s = {volume: 100, mute: false, picture: 0};
      let stored = null;
      try {
        stored = JSON.parse(localStorage.getItem(this.key) || "null");
      } catch (e) {
        stored = null;
      }
      if (stored && typeof stored === "object") {
        if (Number.isInteger(stored.volume) && stored.volume >= 0 && stored.volume <= 100) {
          s.volume = stored.volume;
        }
        if (typeof stored.mute === "boolean") s.mute = stored.mute;
        const mode = this.modes.indexOf(stored.picture);
        if (mode >= 0) s.picture = mode;
      }
      return s;
    },
    // Applies `s` to the speaker and the canvas, keeps it when `keep` (a change of the player's:
    // what was read at the start, a value that could not be taken included, stays as it was
    // stored), and tells the page.
    apply: function(s, keep) {
      Module.kovraSettingsNow = s;
      const sp = Module.kovraSpeaker;
      if (sp) {
        sp.level = s.mute ? 0 : s.volume / 100;
        if (sp.ctx && sp.on) {
          // The tone that sounds changes its loudness now, not after its beginning on the
          // sound's clock.
          sp.gain.gain.setValueAtTime(0.12 * sp.level, Math.max(sp.ctx.currentTime, sp.t || 0));
        }
      }
      const screen = Module.kovraScreen;
      if (screen) screen.canvas.style.imageRendering = s.picture === 0 ? "" : "pixelated";
      const kept = {volume: s.volume, mute: s.mute, picture: this.modes[s.picture]};
      try {
        if (keep) localStorage.setItem(this.key, JSON.stringify(kept));
      } catch (e) {
        if (!this.failed) console.warn(`Kovra cannot keep its settings: ${e.message}`);
        this.failed = true;
      }
      if (Module.onSettings) Module.onSettings(kept);
    },
  },

  kovra_settings_read__deps: ['$kovraSettings'],
  kovra_settings_read: function(values) {
    const s = kovraSettings.read();
    HEAP32[values >> 2] = s.volume;
    HEAP32[(values >> 2) + 1] = s.mute ? 1 : 0;
    HEAP32[(values >> 2) + 2] = s.picture;
    // The page's panel changes the settings through this.
    Module.kovraChangeSettings = (change) => {
      const now = Object.assign({}, Module.kovraSettingsNow || s);
      if (Number.isInteger(change.volume) && change.volume >= 0 && change.volume <= 100) {
        now.volume = change.volume;
      }
      if (typeof change.mute === "boolean") now.mute = change.mute;
      const mode = kovraSettings.modes.indexOf(change.picture);
      if (mode >= 0) now.picture = mode;
      kovraSettings.apply(now, true);
      Module.kovraSettingsChanged = true;
    };
    return 1;
  },

  kovra_settings_take_changed: function(values) {
    const s = Module.kovraSettingsNow;
    if (!Module.kovraSettingsChanged || !s) return 0;
    Module.kovraSettingsChanged = false;
    HEAP32[values >> 2] = s.volume;
    HEAP32[(values >> 2) + 1] = s.mute ? 1 : 0;
    HEAP32[(values >> 2) + 2] = s.picture;
    return 1;
  },

  kovra_settings_show__deps: ['$kovraSettings'],
  kovra_settings_show: function(volume, mute, picture, keep) {
    kovraSettings.apply({volume: volume, mute: !!mute, picture: picture}, keep !== 0);
  },

  // ---- The page around the picture ---------------------------------------------------------
  // The page says what the keys do on the screen that is up, and that the game is paused.
  kovra_page_phase: function(phase) {
    if (Module.onPhase) Module.onPhase(UTF8ToString(phase));
  },
  kovra_page_paused: function(paused) {
    if (Module.onPause) Module.onPause(!!paused);
  },
  // A short note of what a program key did ("volume 60", "picture: sharp"), or none (empty).
  kovra_page_note: function(note) {
    if (Module.onNote) Module.onNote(UTF8ToString(note));
  },
  // The program's keys that the page has: a line each, the keys and what they do, by a tab.
  kovra_page_keys: function(rows) {
    const keys = UTF8ToString(rows).split("\n").filter((l) => l).map((l) => l.split("\t"));
    if (Module.onProgramKeys) Module.onProgramKeys(keys);
  },
});
