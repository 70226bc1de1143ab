// The page around the two programs built for WebAssembly. Each run starts a
// fresh instance of a program (its state is static and set up once, as in a
// process) in a file system of its own in memory: DATOS.DAT is written there,
// the program runs as from a console whose input has ended, and what it left
// (RESULTS.DAT or MOHR.SVG, standard output and error, the exit status) is
// shown. Nothing leaves the page.
"use strict";

(() => {
  const element = (id) => document.getElementById(id);
  const datos = element("datos");

  // The bytes of a file opened, for as long as the text area shows them
  // unchanged: they go to the program as they are (CR LF, any byte).
  let opened = null;
  const urls = [];

  const latin1 = (bytes) => {
    let text = "";
    for (let i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  };

  // The text area's lines as ISO-8859-1 bytes; a character outside it is
  // written as "?".
  const latin1Bytes = (text) => {
    const bytes = new Uint8Array(text.length);
    let replaced = 0;
    for (let i = 0; i < text.length; ++i) {
      const code = text.charCodeAt(i);
      if (code > 0xff) ++replaced;
      bytes[i] = code > 0xff ? 0x3f : code;
    }
    return { bytes, replaced };
  };

  const inputBytes = () => {
    const note = element("input-note");
    note.hidden = true;
    if (opened !== null && opened.shown === datos.value) return opened.bytes;
    opened = null;
    const { bytes, replaced } = latin1Bytes(datos.value);
    if (replaced > 0) {
      note.textContent = `${replaced} character(s) outside ISO-8859-1 were written as "?".`;
      note.hidden = false;
    }
    return bytes;
  };

  const fetchBytes = async (name) => {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    return new Uint8Array(await response.arrayBuffer());
  };

  // One run of a program on `input` as DATOS.DAT; `output` is the file it
  // writes. The console's input has ended: a pause goes on at once.
  const runProgram = async (create, wasmBinary, input, output, args) => {
    const out = [];
    const err = [];
    let status = null;
    const program = await create({
      wasmBinary,
      noInitialRun: true,
      preRun: [
        (module) => {
          module.FS.init(() => null, (byte) => byte !== null && out.push(byte),
                         (byte) => byte !== null && err.push(byte));
          if (input !== null) module.FS.writeFile("DATOS.DAT", input);
        },
      ],
      onExit: (code) => { status = code; },
      print: () => {},
      printErr: () => {},
    });
    const returned = program.callMain(args);
    if (status === null) status = returned;
    let written = null;
    try {
      written = program.FS.readFile(output);
    } catch (e) {
      written = null;  // never made
    }
    return { status, stdout: new Uint8Array(out), stderr: new Uint8Array(err), written };
  };

  const shownRecords = (bytes) => latin1(bytes).split("\r\n").join("\n");

  const downloadLink = (link, bytes, type) => {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    urls.push(url);
    link.href = url;
    link.hidden = false;
  };

  const pauseText = "too many iterations in jacobi";

  const showReport = (run) => {
    const failure = element("failure");
    const pause = element("pause");
    const download = element("download");
    failure.hidden = true;
    pause.hidden = true;
    download.hidden = true;
    const pauses = latin1(run.stdout).split("\n").filter((line) => line === pauseText).length;
    if (pauses > 0) {
      pause.textContent = `The eigen-solver did not converge within 50 sweeps ("${pauseText}"` +
        `${pauses > 1 ? `, ${pauses} times` : ""}): the report goes on with the values it had, ` +
        "as the program does at the end of its console input.";
      pause.hidden = false;
    }
    if (run.status !== 0) {
      const lines = latin1(run.stderr).split("\n");
      element("failure-summary").textContent =
        `The run ended with failure ${run.status}; the report holds what was written before it.`;
      element("diagnostic").textContent = lines.filter((line) => line !== "").join("\n");
      failure.hidden = false;
    }
    element("report").textContent = run.written === null ? "" : shownRecords(run.written);
    if (run.written !== null) downloadLink(download, run.written, "application/octet-stream");
  };

  const showCompanion = (run) => {
    const failure = element("companion-failure");
    const picture = element("picture");
    const link = element("download-picture");
    failure.hidden = true;
    link.hidden = true;
    picture.replaceChildren();
    element("table").textContent = new TextDecoder("utf-8").decode(run.stdout);
    if (run.status !== 0) {
      element("companion-diagnostic").textContent =
        latin1(run.stderr).split("\n").filter((line) => line !== "").join("\n");
      failure.hidden = false;
    }
    if (run.written !== null && run.status === 0) {
      downloadLink(link, run.written, "image/svg+xml");
      // The picture at full size in a tab of its own, on a click or Enter.
      const full = document.createElement("a");
      full.href = link.href;
      full.target = "_blank";
      full.rel = "noopener";
      const image = document.createElement("img");
      image.src = link.href;
      image.alt = "Mohr's circles of the tensors the report analyses (opens at full size)";
      full.append(image);
      picture.append(full);
    }
  };

  let programs = null;
  let running = false;

  const run = async () => {
    if (programs === null || running) return;
    running = true;
    const started = performance.now();
    const status = element("status");
    status.textContent = "Running…";
    try {
      while (urls.length > 0) URL.revokeObjectURL(urls.pop());
      const input = inputBytes();
      const report = await runProgram(window.createTensorstate, programs.report, input,
                                      "RESULTS.DAT", []);
      showReport(report);
      const companion = await runProgram(window.createTensorstateMohr, programs.companion,
                                         input, "MOHR.SVG", []);
      showCompanion(companion);
      const elapsed = Math.round(performance.now() - started);
      status.textContent = report.status === 0
        ? `Report complete (exit status 0), ${elapsed} ms.`
        : `The run ended with failure ${report.status}, ${elapsed} ms.`;
      document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
      document.body.dataset.exitStatus = String(report.status);
    } catch (e) {
      status.textContent = `The page could not run the programs: ${e.message}`;
    } finally {
      running = false;
    }
  };

  const showInput = (bytes) => {
    datos.value = latin1(bytes);
    opened = { bytes, shown: datos.value };  // the text area's line ends as it keeps them
  };

  document.querySelectorAll("[data-example]").forEach((button) => {
    button.addEventListener("click", async () => {
      showInput(await fetchBytes(`examples/${button.dataset.example}.DAT`));
      await run();
    });
  });
  element("file").addEventListener("change", async (event) => {
    const file = event.target.files[0];
    if (file === undefined) return;
    showInput(new Uint8Array(await file.arrayBuffer()));
    await run();
  });
  element("run").addEventListener("click", run);
  datos.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      run();
    }
  });

  Promise.all([fetchBytes("tensorstate-page.wasm"), fetchBytes("tensorstate-mohr-page.wasm")])
    .then(([report, companion]) => {
      programs = { report, companion };
      element("status").textContent = "Ready: choose an example, paste or open a DATOS.DAT.";
      document.body.dataset.ready = "yes";
    })
    .catch((e) => {
      element("status").textContent = `The programs could not be loaded: ${e.message}`;
    });
})();
