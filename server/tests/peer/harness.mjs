// Starts pelagrin-server for a test and talks to it, with the server's own JavaScript client as the peer.
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { WebSocket } from "ws";
import { Client } from "@heroiclabs/nakama-js";

globalThis.WebSocket ??= WebSocket;

// PEER_SERVER=nakama runs the tests on a real Nakama (NAKAMA names its program) with a throwaway database; otherwise
// on pelagrin-server. Beside the game's module, both load the support team's module of server/tests/support.
export const onNakama = process.env.PEER_SERVER === "nakama";
const program = process.env.PELAGRIN_SERVER;
const modules = process.env.PELAGRIN_SERVER_MODULES ?? fileURLToPath(new URL("../../modules", import.meta.url));
const support = fileURLToPath(new URL("../support", import.meta.url));
const serve = fileURLToPath(new URL("../nakama/serve", import.meta.url));

function checkSetting(kind) {
  if (kind === "nakama" ? !process.env.NAKAMA : !program)
    throw new Error(kind === "nakama" ? "Set NAKAMA to the Nakama program" : "Set PELAGRIN_SERVER to the server program");
}

export const HTTP_KEY = "defaulthttpkey";

/// Why a test cannot run on this server, for node:test's `skip`; false where it can.
export function localOnly(why) {
  return onNakama ? why : false;
}

export function temporaryFolder() {
  return mkdtempSync(join(tmpdir(), "pelagrin-server-test-"));
}

export class Server {
  /// `kind` is "nakama" or "local"; by default the one PEER_SERVER names. `fileLimit` ({ soft, hard }) starts the
  /// local server with that open-file limit.
  static async start({ data = temporaryFolder(), args = [], testIdentities = true, kind = onNakama ? "nakama" : "local", fileLimit } = {}) {
    checkSetting(kind);
    const server = new Server(data);
    server.kind = kind;
    server.fileLimit = fileLimit;
    await server.launch(args, testIdentities);
    return server;
  }

  constructor(data) {
    this.data = data;
    this.modules = join(data, "modules");
    mkdirSync(this.modules, { recursive: true });
    for (const folder of [modules, support])
      for (const file of readdirSync(folder)) if (file.endsWith(".lua")) copyFileSync(join(folder, file), join(this.modules, file));
    this.log = [];
  }

  async launch(args = this.args, testIdentities = this.testIdentities) {
    this.args = args;
    this.testIdentities = testIdentities;
    const nakama = this.kind === "nakama";
    if (nakama) {
      // Nakama cannot check the stand-in sign-in's unsigned identities, and keeps its data only while it runs.
      const options = ["--nakama", process.env.NAKAMA, "--modules", this.modules, "--port", "0", "--until-stdin-closes",
        "--http-key", HTTP_KEY, "--log", join(this.data, "nakama.log"), ...args];
      this.child = spawn(serve, options, { stdio: ["pipe", "pipe", "pipe"] });
    } else {
      const options = ["--port", "0", "--data", this.data, "--modules", this.modules, "--http-key", HTTP_KEY, ...args];
      if (testIdentities) options.push("--accept-test-identities");
      const limited = this.fileLimit
        ? ["/bin/sh", ["-c", `ulimit -Sn ${this.fileLimit.soft} && ulimit -Hn ${this.fileLimit.hard} && exec "$0" "$@"`, program, ...options]]
        : [program, options];
      this.child = spawn(...limited, { stdio: ["ignore", "pipe", "pipe"] });
    }
    this.child.stderr.setEncoding("utf8");
    let partial = "";
    this.child.stderr.on("data", (text) => {
      partial += text;
      const lines = partial.split("\n");
      partial = lines.pop();
      this.log.push(...lines);
    });
    this.exited = new Promise((resolve) => this.child.once("exit", resolve));
    this.port = await new Promise((resolve, reject) => {
      let out = "";
      this.child.stdout.setEncoding("utf8");
      this.child.stdout.on("data", (text) => {
        out += text;
        const found = out.match(/listening on [\d.]+:(\d+)/);
        const consoleFound = out.match(/console on [\d.]+:(\d+)/);
        if (found && (!nakama || consoleFound)) {
          if (consoleFound) this.consolePort = Number(consoleFound[1]);
          const database = out.match(/database on [\d.]+:(\d+)/);
          if (database) this.databasePort = Number(database[1]);
          resolve(Number(found[1]));
        }
      });
      this.exited.then((code) => reject(new Error(`the server ended with ${code}: ${this.log.join("\n")}`)));
    });
    this.base = `http://127.0.0.1:${this.port}`;
  }

  /// Kills the server at once, as a node is lost, and starts it again on its data: Nakama through serve's "kill" and
  /// "start", on its ports; the local server as a new process on the same folder, on a new port (make clients after).
  async restart() {
    if (this.kind !== "nakama") {
      await this.kill("SIGKILL");
      await this.launch();
      return;
    }
    for (const [command, answer] of [["kill", /stopped/], ["start", /listening on/]]) {
      const said = new Promise((resolve, reject) => {
        let out = "";
        const listen = (text) => {
          out += text;
          if (!answer.test(out)) return;
          this.child.stdout.off("data", listen);
          resolve();
        };
        this.child.stdout.on("data", listen);
        this.exited.then((code) => reject(new Error(`serve ended with ${code}`)));
      });
      this.child.stdin.write(`${command}\n`);
      await said;
    }
  }

  client(key = "defaultkey") {
    return new Client(key, "127.0.0.1", String(this.port), false, 10000, false);
  }

  async kill(signal = "SIGKILL") {
    this.child.kill(signal);
    await this.exited;
  }

  async stop() {
    if (this.child.exitCode === null && this.child.signalCode === null) await this.kill("SIGTERM");
    rmSync(this.data, { recursive: true, force: true });
  }

  /// Sets a stored value in the server's database, past every check of the API and the module, as an older module or
  /// a tool of the studio's may have left it. The local server is stopped for it and started again (make clients after).
  async setStoredValue({ collection, key, user_id }, value) {
    const sql = (text) => `'${String(text).replaceAll("'", "''")}'`;
    const where = `collection = ${sql(collection)} AND key = ${sql(key)} AND user_id = ${sql(user_id)}`;
    if (this.kind === "nakama") {
      const update = `UPDATE storage SET value = ${sql(value)}::jsonb WHERE ${where}`;
      execFileSync("psql", ["-h", "127.0.0.1", "-p", String(this.databasePort), "-U", "postgres", "-d", "nakama", "-v", "ON_ERROR_STOP=1", "-qc", update]);
      return;
    }
    await this.kill("SIGKILL");
    execFileSync("sqlite3", [join(this.data, "pelagrin.db"), `UPDATE storage SET value = ${sql(value)} WHERE ${where}`]);
    await this.launch();
  }

  /// A call of the support team's tools: a server-to-server procedure with the HTTP key.
  async support(id, request) {
    const answer = await this.fetch(`/v2/rpc/${id}?http_key=${HTTP_KEY}&unwrap`, { method: "POST", body: JSON.stringify(request) });
    if (answer.status !== 200) throw new Error(`${id} answered ${answer.status}: ${answer.text}`);
    return answer.json;
  }

  /// A raw call, for what no client would send.
  async fetch(path, { method = "GET", body, token, key, headers = {} } = {}) {
    const all = { ...headers };
    if (token) all.Authorization = `Bearer ${token}`;
    if (key !== undefined) all.Authorization = `Basic ${Buffer.from(`${key}:`).toString("base64")}`;
    const response = await fetch(this.base + path, { method, body, headers: all });
    const text = await response.text();
    let json;
    try {
      json = JSON.parse(text);
    } catch {
      json = undefined;
    }
    return { status: response.status, json, text };
  }
}

/// The server's code of a refused call.
export async function codeOf(promise) {
  try {
    await promise;
  } catch (error) {
    if (typeof error?.json === "function") return (await error.json()).code;
    if (error?.code !== undefined) return error.code;
    throw error;
  }
  throw new Error("The call was not refused");
}

export function payloadOf(token) {
  return JSON.parse(Buffer.from(token.split(".")[1], "base64url").toString());
}

/// An unsigned identity token as the game's stand-in sign-in makes it.
export function testIdentity(subject, extra = {}) {
  const part = (value) => Buffer.from(JSON.stringify(value)).toString("base64url");
  return `${part({ alg: "none", typ: "JWT" })}.${part({ sub: subject, ...extra })}.`;
}

/// Waits until `condition` holds, checking every 20 ms, and throws after `seconds`.
export async function until(what, condition, seconds = 60) {
  for (const end = Date.now() + seconds * 1000; !condition(); await new Promise((resolve) => setTimeout(resolve, 20)))
    if (Date.now() > end) throw new Error(`Waited in vain for ${what}`);
}

export function deviceId() {
  return `device-${Math.random().toString(36).slice(2)}-${Date.now()}`;
}
