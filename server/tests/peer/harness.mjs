// Starts pelagrin-server for a test and talks to it, with the server's own JavaScript client as the peer.
import { spawn } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { WebSocket } from "ws";
import { Client } from "@heroiclabs/nakama-js";

globalThis.WebSocket ??= WebSocket;

const program = process.env.PELAGRIN_SERVER;
const modules = process.env.PELAGRIN_SERVER_MODULES;
if (!program || !modules)
  throw new Error("Set PELAGRIN_SERVER to the server program and PELAGRIN_SERVER_MODULES to its module folder");

// A procedure that only tests have: it sends the caller a notification to keep.
const testModule = `
local nk = require("nakama")
nk.register_rpc(function(context, payload)
  local request = nk.json_decode(payload)
  nk.notification_send(context.user_id, request.subject, request.content, request.code, nil, true)
  return "{}"
end, "test_notify")
nk.register_rpc(function(context, payload)
  while true do end
end, "test_spin")
`;

export function temporaryFolder() {
  return mkdtempSync(join(tmpdir(), "pelagrin-server-test-"));
}

export class Server {
  static async start({ data = temporaryFolder(), args = [], testIdentities = true } = {}) {
    const server = new Server(data);
    await server.launch(args, testIdentities);
    return server;
  }

  constructor(data) {
    this.data = data;
    this.modules = join(data, "modules");
    mkdirSync(this.modules, { recursive: true });
    for (const file of readdirSync(modules)) if (file.endsWith(".lua")) copyFileSync(join(modules, file), join(this.modules, file));
    writeFileSync(join(this.modules, "zz_test_support.lua"), testModule);
    this.log = [];
  }

  async launch(args = this.args, testIdentities = this.testIdentities) {
    this.args = args;
    this.testIdentities = testIdentities;
    const options = ["--port", "0", "--data", this.data, "--modules", this.modules, ...args];
    if (testIdentities) options.push("--accept-test-identities");
    this.child = spawn(program, options, { stdio: ["ignore", "pipe", "pipe"] });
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
        if (found) resolve(Number(found[1]));
      });
      this.exited.then((code) => reject(new Error(`pelagrin-server ended with ${code}: ${this.log.join("\n")}`)));
    });
    this.base = `http://127.0.0.1:${this.port}`;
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

export function deviceId() {
  return `device-${Math.random().toString(36).slice(2)}-${Date.now()}`;
}
