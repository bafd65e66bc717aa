// The page around the game: downloads it with a byte count, keeps its data folder in IndexedDB,
// refuses to run twice against the same data, exports and imports the save, unlocks sound on the
// first tap or key, and hands the URL's driver parameters (script, scene, seed, dev) to the game.
// Driver output reaches the console as "mossbrew| LINE", errors as "mossbrew| error: ...", and the
// end as "mossbrew| end STATUS".
"use strict";

(function () {
  const DATA = "/data";
  const SAVE = DATA + "/data.save";
  const IMPORTED = DATA + "/import.pending";

  // The page's own words, in English, Czech and Italian (the game's menus have theirs).
  const WORDS = {
    loading: ["Loading",
      "Načítání",
      "Caricamento"],
    tools: ["The page's menu: full screen, export and import of the save",
      "Nabídka stránky: celá obrazovka, export a import uložení",
      "Menu della pagina: schermo intero, esportazione e importazione del salvataggio"],
    fullscreen: ["Full screen",
      "Celá obrazovka",
      "Schermo intero"],
    exportSave: ["Export save",
      "Exportovat uložení",
      "Esporta salvataggio"],
    importSave: ["Import save",
      "Importovat uložení",
      "Importa salvataggio"],
    rotate: ["Turn your phone sideways to play.",
      "Otočte telefon na šířku.",
      "Ruota il telefono in orizzontale per giocare."],
    noThreads: ["This browser cannot run Mossbrew: it lacks shared memory for the game's threads (the site must be served with its cross-origin isolation headers).",
      "Tento prohlížeč Mossbrew nespustí: chybí mu sdílená paměť pro vlákna hry (stránka musí mít hlavičky izolace původu).",
      "Questo browser non può eseguire Mossbrew: manca la memoria condivisa per i thread del gioco (il sito va servito con le intestazioni di isolamento)."],
    noWebgl: ["This browser cannot run Mossbrew: it has no WebGL 2.",
      "Tento prohlížeč Mossbrew nespustí: nemá WebGL 2.",
      "Questo browser non può eseguire Mossbrew: non ha WebGL 2."],
    failed: ["Mossbrew could not load: ",
      "Mossbrew se nepodařilo načíst: ",
      "Impossibile caricare Mossbrew: "],
    noSave: ["There is no save to export yet.",
      "Zatím není co exportovat.",
      "Non c'è ancora un salvataggio da esportare."],
    imported: ["The save was imported; the game restarts with it.",
      "Uložení bylo importováno; hra se s ním spustí znovu.",
      "Salvataggio importato; il gioco riparte con esso."],
    notSave: ["That file is not a Mossbrew save.",
      "Tento soubor není uložení hry Mossbrew.",
      "Questo file non è un salvataggio di Mossbrew."],
    ended: ["Mossbrew has closed. Reload the page to play again.",
      "Mossbrew skončil. Pro novou hru stránku načtěte znovu.",
      "Mossbrew si è chiuso. Ricarica la pagina per giocare ancora."],
    elsewhere: ["Mossbrew is already open in another tab.",
      "Mossbrew je už otevřený v jiné kartě.",
      "Mossbrew è già aperto in un'altra scheda."],
    storage: ["Your progress cannot be stored in this browser (private mode?): it lasts until the tab closes.",
      "Tento prohlížeč nemůže uložit váš postup (anonymní režim?): vydrží jen do zavření karty.",
      "Questo browser non può conservare i progressi (modalità privata?): durano fino alla chiusura della scheda."],
  };
  const lang = (navigator.language || "en").slice(0, 2).toLowerCase();
  const column = { cs: 1, cz: 1, it: 2 }[lang] || 0;
  const T = Object.fromEntries(Object.entries(WORDS).map(([k, v]) => [k, v[column]]));

  const $ = id => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const canvas = $("canvas");
  $("tools-open").title = T.tools;
  $("tools-open").setAttribute("aria-label", T.tools);
  $("fullscreen").textContent = T.fullscreen;
  $("export").textContent = T.exportSave;
  $("import").textContent = T.importSave;
  $("rotate-text").textContent = T.rotate;
  $("status").textContent = T.loading;

  let noticeTimer = 0;
  function notice(text, lasting) {
    const n = $("notice");
    n.textContent = text;
    n.hidden = false;
    clearTimeout(noticeTimer);
    if (!lasting) noticeTimer = setTimeout(() => { n.hidden = true; }, 5000);
  }
  function fail(text) {
    console.error("mossbrew| error: " + text);
    $("status").textContent = text;
    $("loader").hidden = false;
    $("loader").style.display = "flex";
  }

  // The browsers' autoplay rule: an audio context made before the player touched the page stays
  // suspended until a tap or a key resumes it. The page holds it so itself in a browser that
  // would let it play (a headless one, a site the player allowed), so sound starts alike
  // everywhere: on the first tap or key.
  const contexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = class extends Original {
      constructor(...args) {
        super(...args);
        contexts.push(this);
        if (unlocked) this.resume();
        else this.suspend();
      }
    };
  }
  let unlocked = false;
  function unlock() {
    unlocked = true;
    for (const c of contexts) if (c.state !== "running") c.resume();
    if (contexts.some(c => c.state !== "running")) return; // a later gesture tries again
    for (const type of ["pointerdown", "touchend", "keydown", "mousedown"])
      window.removeEventListener(type, unlock, true);
  }
  for (const type of ["pointerdown", "touchend", "keydown", "mousedown"])
    window.addEventListener(type, unlock, true);
  window.mossbrewAudioState = () => contexts.map(c => c.state);

  // The page's menu opens on its button and closes on a choice, or on a press anywhere else.
  function showTools(open) {
    $("tool-list").hidden = !open;
    $("tools-open").setAttribute("aria-expanded", String(open));
  }
  $("tools-open").addEventListener("click", () => showTools($("tool-list").hidden));
  $("tool-list").addEventListener("click", () => showTools(false));
  window.addEventListener("pointerdown", e => { if (!$("tools").contains(e.target)) showTools(false); }, true);

  $("fullscreen").addEventListener("click", () => {
    const el = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (el.requestFullscreen) el.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    canvas.focus();
  });

  // Bytes of every file the game needs before its first frame, as they arrive. The sizes come
  // from the build (a compressed answer does not tell the size of what it unpacks to).
  const SIZES = /*@SIZES@*/ {};
  // The scenes that show a file of the later package (a level's backdrops and music, a video).
  const LATER_SCENES = new Set(/*@LATER@*/ []);
  const progress = { wasm: [0, SIZES["mossbrew.wasm"] || 0], data: [0, SIZES["mossbrew.data"] || 0],
                     later: [0, 0] };
  function showProgress() {
    const slots = Object.values(progress);
    const done = slots.reduce((a, s) => a + s[0], 0);
    const total = slots.reduce((a, s) => a + s[1], 0);
    const mb = b => (b / 1048576).toFixed(1);
    $("fill").style.width = total ? Math.min(100, (100 * done) / total) + "%" : "0";
    $("status").textContent = total ? T.loading + " " + mb(done) + " / " + mb(total) + " MB" : T.loading;
  }

  async function fetchWithProgress(url, slot) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ": " + response.status + " " + response.statusText);
    if (!progress[slot][1] && !response.headers.get("Content-Encoding"))
      progress[slot][1] = Number(response.headers.get("Content-Length")) || 0;
    if (!response.body) {
      const buf = await response.arrayBuffer();
      progress[slot] = [buf.byteLength, buf.byteLength];
      showProgress();
      return buf;
    }
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      progress[slot][0] = got;
      if (progress[slot][1] < got) progress[slot][1] = got;
      showProgress();
    }
    const all = new Uint8Array(got);
    let at = 0;
    for (const p of parts) { all.set(p, at); at += p.length; }
    return all.buffer;
  }

  // Writes to the data folder reach IndexedDB right after each file is closed or renamed into
  // place (the save is written to a temporary file, then renamed over the old one).
  let persistent = false, syncing = false, syncAgain = false;
  function flush() {
    if (!persistent) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, err => {
      syncing = false;
      if (err) console.warn("mossbrew: the data folder could not be stored: " + err);
      else window.mossbrewFlushes = (window.mossbrewFlushes || 0) + 1;
      if (syncAgain) { syncAgain = false; flush(); }
    });
  }
  function watchDataFolder(FS) {
    const inData = p => typeof p === "string" && (p === DATA || p.startsWith(DATA + "/"));
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = stream && inData(stream.path) && (stream.flags & 3) !== 0; // O_WRONLY or O_RDWR
      const r = close.apply(this, arguments);
      if (wrote) flush();
      return r;
    };
    for (const name of ["rename", "unlink", "rmdir"]) {
      const original = FS[name];
      FS[name] = function (path) {
        const r = original.apply(this, arguments);
        if (inData(path)) flush();
        return r;
      };
    }
  }

  // A save chosen with the import control waits beside the save until the next start, so the
  // running game cannot write over it; the save it replaces is kept, not lost.
  function takeImportedSave(FS) {
    try { FS.stat(IMPORTED); } catch (e) { return; }
    try { FS.stat(SAVE); FS.rename(SAVE, SAVE + ".replaced-" + Date.now()); } catch (e) { /* no save yet */ }
    FS.rename(IMPORTED, SAVE);
    notice(T.imported);
  }

  $("export").addEventListener("click", () => {
    let bytes;
    try { bytes = Module.FS.readFile(SAVE); } catch (e) { notice(T.noSave); return; }
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    a.download = "mossbrew.save";
    document.body.appendChild(a);
    a.click();
    setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  });
  $("import").addEventListener("click", () => $("import-file").click());
  $("import-file").addEventListener("change", async ev => {
    const file = ev.target.files[0];
    ev.target.value = "";
    if (!file || !window.Module || !Module.FS || Module.mossbrewOpenElsewhere) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    // A BinaryFormatter stream opens with its header record: type 0, root id, header id, 1, 0.
    const header = bytes.length > 17 && bytes[0] === 0 && bytes[9] === 1 && bytes[13] === 0;
    if (!header) { notice(T.notSave); return; }
    Module.FS.writeFile(IMPORTED, bytes);
    persistent = true;
    Module.FS.syncfs(false, () => location.reload());
  });

  function driverArguments(script) {
    const args = ["--data-dir", DATA,
                  "--width", String(Math.max(64, innerWidth)), "--height", String(Math.max(64, innerHeight))];
    if (script !== null) args.push("--script", "/driver/script.txt");
    if (params.has("scene")) args.push("--scene", params.get("scene"));
    if (params.has("seed")) args.push("--seed", params.get("seed"));
    if (params.has("dev") && params.get("dev") !== "0" && params.get("dev") !== "false") args.push("--dev");
    return args;
  }

  // What the driver printed and when (ms since navigation), for the web report's timings.
  const printed = [];
  window.mossbrewPrinted = printed;
  window.mossbrewFirstFrameMs = () => (window.Module && Module.mossbrewFirstFrameMs) || 0;

  let ended = false;
  function end(status) {
    if (ended) return;
    ended = true;
    console.log("mossbrew| end " + status);
    if (!params.has("script")) notice(T.ended, true);
  }

  // main(argc, argv) as an asynchronous call: it resolves with main's status when the game ends.
  function runMain(args) {
    const all = ["./mossbrew"].concat(args);
    const argv = Module._malloc(4 * (all.length + 1));
    all.forEach((a, i) => {
      const n = Module.lengthBytesUTF8(a) + 1;
      const p = Module._malloc(n);
      Module.stringToUTF8(a, p, n);
      Module.setValue(argv + 4 * i, p, "i32");
    });
    Module.setValue(argv + 4 * all.length, 0, "i32");
    Promise.resolve(Module.ccall("main", "number", ["number", "number"], [all.length, argv], { async: true }))
      .then(status => { flush(); end(status); })
      .catch(e => { if (e !== "unwind") { fail(T.failed + e); end(1); } });
  }

  // The rest of the game's files: fetched once the first frame is drawn (or before the game
  // starts, when the URL opens it on a scene that needs them), then unpacked into /assets.
  let laterDone = false, laterPromise = null;
  // Packages the page fetched itself, for their scripts to unpack (by the package's file name).
  const packages = {};
  function fetchLater() {
    if (laterPromise) return laterPromise;
    progress.later = [0, SIZES["mossbrew-later.data"] || 0];
    laterPromise = (async () => {
      for (let wait = 1000; ; wait = Math.min(2 * wait, 30000)) {
        try {
          const bytes = await fetchWithProgress("mossbrew-later.data", "later");
          packages["mossbrew-later.data"] = bytes;
          await load("mossbrew-later-data.js");
          laterDone = true;
          return;
        } catch (e) {
          // Never a failure the game sees: a scene that needs these files waits and says why.
          console.warn("mossbrew: the later files did not arrive (" + e.message + "); trying again");
          $("status").textContent = T.failed + e.message;
          await new Promise(r => setTimeout(r, wait));
        }
      }
    })();
    return laterPromise;
  }

  // Holds the game's frames while a scene that needs the later files is opened before they
  // are in, with the download's progress over the last picture.
  function holdScenesForLater(FS) {
    const open = FS.open;
    FS.open = function (path) {
      if (!laterDone && typeof path === "string" && path.startsWith("/assets/scenes/")) {
        const name = path.slice("/assets/scenes/".length).replace(/\.json$/, "");
        if (LATER_SCENES.has(name) && !Module.mossbrewHold) {
          $("loader").style.display = "flex";
          showProgress();
          Module.mossbrewHold = fetchLater().then(() => {
            Module.mossbrewHold = null;
            $("loader").style.display = "none";
            canvas.focus();
          });
        }
      }
      return open.apply(this, arguments);
    };
  }

  const load = src => new Promise((resolve, reject) => {
    const s = document.createElement("script");
    s.src = src;
    s.async = false; // the data package's script runs before the game's, fetched side by side
    s.onload = resolve;
    s.onerror = () => reject(new Error("cannot load " + src));
    document.body.appendChild(s);
  });

  // Everything the game needs is asked for at once, while the page settles which tab owns the
  // data folder and reads the driver script: the game's own start waits for those in preRun.
  let gateOpen;
  const gate = new Promise(resolve => { gateOpen = resolve; });
  function boot() {
    if (!self.crossOriginIsolated || typeof SharedArrayBuffer === "undefined") {
      fail(T.noThreads);
      end(1);
      return;
    }
    // No test context up front (a first WebGL context holds the page's thread for a fifth of a
    // second): a browser without WebGL 2 is told at once, one that refuses the game's context
    // (a blocked or lost GPU) when the game asks for it.
    if (typeof WebGL2RenderingContext === "undefined") {
      fail(T.noWebgl);
      end(1);
      return;
    }
    canvas.addEventListener("webglcontextcreationerror", () => fail(T.noWebgl));
    const scriptText = params.has("script")
      ? fetch(params.get("script"), { cache: "no-store" }).then(r => {
          if (!r.ok) throw new Error("cannot read script '" + params.get("script") + "': " + r.status);
          return r.text();
        })
      : Promise.resolve(null);
    // Compiled while it downloads, its bytes counted on the way.
    const wasm = fetch("mossbrew.wasm").then(response => {
      if (!response.ok) throw new Error("mossbrew.wasm: " + response.status + " " + response.statusText);
      if (!response.body || !WebAssembly.compileStreaming)
        return response.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
      const reader = response.body.getReader();
      let got = 0;
      return new Response(new ReadableStream({
        async pull(controller) {
          const { done, value } = await reader.read();
          if (done) { controller.close(); return; }
          got += value.length;
          progress.wasm[0] = got;
          if (progress.wasm[1] < got) progress.wasm[1] = got;
          showProgress();
          controller.enqueue(value);
        },
      }), { headers: { "Content-Type": "application/wasm" } });
    }).then(r => (r instanceof WebAssembly.Module ? r : WebAssembly.compileStreaming(r)))
      .then(module => { performance.mark("mossbrew-compiled"); return module; });
    let script = null, openElsewhere = false;
    window.Module = {
      canvas,
      mossbrewOpenElsewhere: false,
      print: line => {
        printed.push([performance.now(), line]);
        console.log("mossbrew| " + line);
      },
      printErr: line => {
        if (line.startsWith("error: ")) console.error("mossbrew| " + line);
        else console.info(line);
      },
      getPreloadedPackage: name => {
        const key = Object.keys(packages).find(k => name.endsWith(k));
        const bytes = key ? packages[key] : null;
        if (key) delete packages[key];
        return bytes;
      },
      monitorRunDependencies: () => {},
      instantiateWasm: (imports, receive) => {
        wasm.then(module => WebAssembly.instantiate(module, imports).then(instance => receive(instance, module)))
            .catch(e => { fail(T.failed + e); end(1); });
        return {};
      },
      mossbrewFirstFrame: () => { fetchLater(); },
      preRun: [() => {
        performance.mark("mossbrew-prerun");
        Module.addRunDependency("mossbrew-page");
        gate.then(([text, elsewhere]) => {
          script = text;
          openElsewhere = elsewhere;
          Module.mossbrewOpenElsewhere = elsewhere;
          Module.arguments = driverArguments(script);
          const FS = Module.FS;
          Module.ENV.MOSSBREW_ASSETS = "/assets";
          // A page that embeds the game, or a test, may give it environment variables first
          // (window.mossbrewEnvironment = {MOSSBREW_STATS_BASE_URL: "..."}), as a shell would.
          for (const [k, v] of Object.entries(window.mossbrewEnvironment || {})) Module.ENV[k] = String(v);
          if (script !== null) { FS.mkdir("/driver"); FS.writeFile("/driver/script.txt", script); }
          FS.mkdir(DATA);
          holdScenesForLater(FS);
          // The URL opens the game on a scene that needs the later files: they come first.
          if (params.has("scene") && LATER_SCENES.has(params.get("scene"))) {
            Module.addRunDependency("mossbrew-later");
            fetchLater().then(() => Module.removeRunDependency("mossbrew-later"));
          }
          // A second tab keeps its hands off the stored data: the game says it is open elsewhere.
          if (openElsewhere) { Module.removeRunDependency("mossbrew-page"); return; }
          FS.mount(Module.IDBFS, {}, DATA);
          FS.syncfs(true, err => {
            if (err) notice(T.storage, true);
            else persistent = true;
            try { takeImportedSave(FS); } catch (e) { console.warn("mossbrew: " + e); }
            watchDataFolder(FS);
            Module.removeRunDependency("mossbrew-page");
          });
        }, e => { fail(e.message); end(1); });
      }],
      onRuntimeInitialized: () => {
        performance.mark("mossbrew-main");
        $("loader").style.display = "none";
        canvas.focus();
        runMain(Module.arguments);
      },
      onExit: status => { flush(); end(status); },
      onAbort: what => { fail(T.failed + what); end(1); },
    };
    const game = load("mossbrew.js").catch(e => {
      fail(T.failed + e.message);
      end(1);
      return new Promise(() => {});
    });
    // The data package's script takes the bytes the page fetched (see getPreloadedPackage).
    const data = fetchWithProgress("mossbrew.data", "data").then(bytes => {
      packages["mossbrew.data"] = bytes;
      performance.mark("mossbrew-data");
      return load("mossbrew-data.js");
    });
    return Promise.all([scriptText, game, data]).then(([text]) => text);
  }

  function start(openElsewhere) {
    scriptText.then(text => gateOpen([text, openElsewhere]), e => { fail(e.message); end(1); });
  }
  const scriptText = boot() || new Promise(() => {});

  window.addEventListener("error", e => {
    if (!ended && window.Module && e.message) console.error("mossbrew| error: " + e.message);
  });

  // Offline play after the first visit. The worker also sets the isolation headers that a static
  // host may not: the first visit there reloads once under the worker.
  if ("serviceWorker" in navigator && params.get("sw") !== "0") {
    navigator.serviceWorker.register("sw.js").then(reg => {
      if (!self.crossOriginIsolated && !sessionStorage.getItem("mossbrew-isolating")) {
        sessionStorage.setItem("mossbrew-isolating", "1");
        navigator.serviceWorker.ready.then(() => location.reload());
      }
      return reg;
    }).catch(e => console.warn("mossbrew: no offline copy: " + e));
  }

  // One game per browser profile at a time: the lock is the page's for as long as it is open.
  if (navigator.locks) {
    navigator.locks.request("mossbrew-data-folder", { ifAvailable: true }, lock => {
      if (!lock) {
        notice(T.elsewhere, true);
        start(true);
        return undefined;
      }
      start(false);
      return new Promise(() => {});
    });
  } else {
    start(false);
  }
})();
