// Client of the host's SQL commands. Loaded on demand by the local store.
import { invoke } from "./bridge";

export type SqlValue = string | number | boolean | null | unknown[] | Record<string, unknown>;

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

export class Database {
  private constructor(readonly url: string) {}

  /** Opens (and on the first load in this run, migrates) the database named by `url`. */
  static async load(url: string): Promise<Database> {
    const answered = await invoke<string>("plugin:sql|load", { db: url });
    return new Database(answered);
  }

  async execute(query: string, values: SqlValue[] = []): Promise<ExecuteResult> {
    const [rowsAffected, lastInsertId] = await invoke<[number, number]>("plugin:sql|execute", {
      db: this.url,
      query,
      values,
    });
    return { rowsAffected, lastInsertId };
  }

  /**
   * Runs one statement once per row of values, every row in one transaction on
   * one connection: all rows are written, or (on any failure) none. Answers
   * the rows changed by all of them and the last inserted row id.
   */
  async executeBatch(query: string, rows: SqlValue[][]): Promise<ExecuteResult> {
    const [rowsAffected, lastInsertId] = await invoke<[number, number]>("plugin:sql|execute_batch", {
      db: this.url,
      query,
      rows,
    });
    return { rowsAffected, lastInsertId };
  }

  select<T = Record<string, unknown>>(query: string, values: SqlValue[] = []): Promise<T[]> {
    return invoke<T[]>("plugin:sql|select", { db: this.url, query, values });
  }
}
