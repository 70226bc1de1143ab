// A static file server for the page, on this machine only:
//   node wasm/serve.mjs [FOLDER] [PORT]     (default build/wasm/page, 8000)
// Any static server does; this one needs nothing but node and gives
// .wasm its type. The browser test starts it on a free port (PORT 0) and
// reads the port from its first line.
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve, sep } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

export function serve(folder, port, host = "127.0.0.1") {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://page").pathname);
    const file = resolve(join(root, path.endsWith("/") ? `${path}index.html` : path));
    let found = false;
    try {
      found = (file === root || file.startsWith(root + sep)) && statSync(file).isFile();
    } catch {
      found = false;
    }
    if (!found || request.method !== "GET") {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    response.writeHead(200, {
      "Content-Type": types[extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    createReadStream(file).pipe(response);
  });
  return new Promise((done) => server.listen(port, host, () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const folder = process.argv[2] || "build/wasm/page";
  const server = await serve(folder, Number(process.argv[3] ?? 8000));
  console.log(`serving ${resolve(folder)} at http://127.0.0.1:${server.address().port}/`);
}
