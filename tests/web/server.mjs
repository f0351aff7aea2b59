// A static file server for the built page, on the loopback address only, for the browser tests and the
// measurements: it serves one folder (never a path outside it) with the types browsers want, and gzip
// where the browser asks for it, as a web server would: the build's compressed copy beside a file
// ("index.wasm.gz") when it is at least as new as the file, else compressed as it goes.
import { createReadStream, promises as fs } from "node:fs";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";
import { createGzip } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
};

/** The build's gzip copy of `file`, when there is one as new as the file itself; otherwise null. */
export async function compressedCopy(file, info) {
  try {
    const packed = await fs.stat(file + ".gz");
    return packed.isFile() && packed.mtimeMs >= info.mtimeMs ? file + ".gz" : null;
  } catch {
    return null;
  }
}

/** Serves `root` on 127.0.0.1 at a free port; resolves to { url, close() }. */
export async function serve(root) {
  const base = normalize(root) + sep;
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    const file = normalize(join(base, path.endsWith("/") ? path + "index.html" : path));
    if (!file.startsWith(base)) {
      response.writeHead(403).end();
      return;
    }
    let info;
    try {
      info = await fs.stat(file);
      if (!info.isFile()) throw new Error("not a file");
    } catch {
      response.writeHead(404).end();
      return;
    }
    const headers = { "Content-Type": types[extname(file)] ?? "application/octet-stream", "Cache-Control": "no-store" };
    const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] ?? "");
    if (gzip) headers["Content-Encoding"] = "gzip";
    const packed = gzip ? await compressedCopy(file, info) : null;
    response.writeHead(200, headers);
    if (packed) {
      createReadStream(packed).pipe(response);
    } else {
      const stream = createReadStream(file);
      (gzip ? stream.pipe(createGzip()) : stream).pipe(response);
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}
