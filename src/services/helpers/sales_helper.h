#pragma once

class Database;
class DatabaseService;

class SalesHelper
{
public:
    SalesHelper(Database &db, DatabaseService &service) : m_db(db), m_service(service) {}

private:
    Database &m_db;
    DatabaseService &m_service;
};
